#pragma once
// Templates and scenes as data: a JSON file lists objects (name, tag, layer, active flag, local pose,
// components with field values, children, template instances). A file is parsed and checked once
// into a SceneDocument; instantiating a document builds its objects. The format is described in
// data/README.md.
//
//   auto doc = SceneData::Load(folder / "Scenes/Street.json", "Scenes/Street.json");
//   std::vector<GameObject*> roots = SceneData::Instantiate(*doc);
//
// Components are created by registered class name (ClassRegistry) and their fields bound through
// their field tables (Fields.h). Objects are built inactive and activated once complete, so every
// component wakes (Awake, OnEnable) with its fields already set.
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/ClassRegistry.h"
#include "platform/Fields.h"
#include "platform/Math.h"

namespace kx {

class GameObject;
class Transform;

// A template or scene file that cannot be read, parsed or bound. The message names the file, the
// object path ("Mission/Mission3/Units") and the key.
class SceneDataError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct SceneComponentSpec {
    const ClassInfo* info = nullptr;
    std::vector<std::pair<const FieldInfo*, FieldValue>> values;  // in the order written
    std::optional<bool> enabled;
};

struct SceneObjectSpec {
    std::string path;  // names from the document's root, for messages
    std::optional<std::string> name;
    std::optional<std::string> tag;
    std::optional<int> layer;
    std::optional<bool> active;
    bool isStatic = false;  // the "static" hint: checked and kept; nothing reads it yet
    std::optional<Vec3> position, rotation, scale;
    std::vector<SceneComponentSpec> components;
    std::vector<SceneObjectSpec> children;
    std::string prefab;  // a template reference, resolved when instantiated
};

struct SceneDocument {
    std::string file;  // as named in messages
    std::vector<SceneObjectSpec> objects;
};

class SceneData {
public:
    // Parses and checks a whole text. file names the source in messages.
    static std::shared_ptr<const SceneDocument> Parse(std::string_view text, std::string_view file);
    // Reads and parses a file once; later calls with the same path return the cached document.
    // displayName names it in messages (the path itself when empty).
    static std::shared_ptr<const SceneDocument> Load(const std::filesystem::path& file,
                                                     std::string_view displayName = {});

    // Builds every root of the document (under parent when given), in order.
    static std::vector<GameObject*> Instantiate(const SceneDocument& document, Transform* parent = nullptr);
    // A template has exactly one root; SceneDataError otherwise.
    static GameObject* InstantiateTemplate(const SceneDocument& document, Transform* parent = nullptr);

    // Turns the "prefab" reference of an object into its template document; nullptr when there is
    // no such template (an error naming the object). Set by the game, which knows its folders.
    using TemplateResolver = std::function<std::shared_ptr<const SceneDocument>(std::string_view reference)>;
    static void SetTemplateResolver(TemplateResolver resolver);
    static bool HasTemplateResolver();
    // The template a reference names, through the resolver once per reference (misses included),
    // then from memory: instantiating never touches the file system again. nullptr without a
    // resolver or a template; a broken template throws (and is asked again next time).
    static std::shared_ptr<const SceneDocument> ResolveTemplate(std::string_view reference);

    static size_t CachedCount();
    static void ClearCache();
    static void Reset();  // no cache, no resolver
};

// A copy of original and its subtree: names, tags, layers, active flags, local poses, and every
// component of a registered class with the values of its field table and its enabled flag.
// Components of unregistered classes cannot be copied and are left out (logged). The copy is built
// inactive and then given original's active flag, like an instantiated template.
GameObject* Instantiate(const GameObject& original, Transform* parent = nullptr);

}  // namespace kx
