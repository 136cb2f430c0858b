#pragma once
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/SceneData.h"
#include "platform/physics/PhysicsTypes.h"
#include "platform/render/Material.h"

namespace kx {

class GameObject;
class Transform;

// Resources by path under the built-in data folder: templates under "Prefabs/", materials under
// "Materials/", textures under "Textures/", sounds under "Audio/", physics materials under
// "PhysicMaterials/". Stateless: the caches are the engine's (scene data, materials).
class Loader {
public:
    static constexpr std::string_view kPrefabs = "Prefabs/";

    // The one rule from a template reference to its file: "Prefabs/" + reference (+ ".json"); the
    // "_prefab" and "_Prefab" spellings of the last part find the same file, and a reference without
    // either suffix finds the "_Prefab" file. Looks at the file system: everything else goes through
    // LoadTemplate, which asks once per reference.
    struct TemplateFile {
        std::filesystem::path path;
        std::string name;  // "Prefabs/Folder/Name_Prefab.json", for messages
    };
    static std::optional<TemplateFile> FindTemplate(std::string_view reference);
    // The template document of a reference, resolved once and cached (with its misses). nullptr when
    // there is none; a template that exists but is broken throws SceneDataError.
    static std::shared_ptr<const SceneDocument> LoadTemplate(std::string_view path);
    // A new instance of the template, named after the second "/"-separated part of path
    // ("Projectiles/Grenade_Prefab" gives "Grenade_Prefab"); nullptr when the template is missing.
    static GameObject* Instantiate(std::string_view path, Transform* parent = nullptr);

    // The shared render material "Materials/" + path (+ ".json"), e.g. "World/Road", loaded once
    // through Materials; nullptr when there is none. A file that exists but is broken throws
    // std::runtime_error naming the file and the key.
    static MaterialRef LoadMaterial(std::string_view path);
    // The texture asks the renderer's painter, so this gives the recipe the resource resolves to when
    // it exists, and none otherwise.
    static std::optional<std::filesystem::path> LoadTexture(std::string_view path);
    // "Audio/SFX/Group/Name_SFX" is the recipe SFX/Group/Name.json, "Audio/Music/Name_MSC" is
    // Music/Name.json (data/Audio/README.md).
    static std::optional<std::filesystem::path> LoadAudio(std::string_view path);
    // The physics material "PhysicMaterials/" + path (+ ".json"), parsed once and cached; nullptr
    // when there is none. A file that exists but is broken throws PhysicMaterialError.
    static std::shared_ptr<const PhysicsMaterial> LoadPhysicMaterial(std::string_view path);

    // Makes "prefab" references in templates and scenes resolve through LoadTemplate, colliders'
    // "physicMaterial" names through LoadPhysicMaterial, render materials load from the built-in data
    // folder (those of another folder are forgotten), and scenes by name load from the built-in
    // "Scenes/" folder. Done at start-up (and by tests after
    // SceneData::Reset, PhysicMaterials::Reset or a change of $KORVEX_DATA_DIR).
    static void Install();
};

}  // namespace kx
