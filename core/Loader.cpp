/*
 * Maps resource references to files under the built-in data folder and connects that mapping to
 * the engine. Install hands SceneData and PhysicMaterials resolvers that call back into
 * FindTemplate and LoadPhysicMaterial, so references in scenes and calls from code follow the same
 * rules. LoadTemplate and Instantiate depend on that resolver, which is why Install runs during
 * static initialisation at the end of the file.
 */
#include "core/Loader.h"

#include <string>
#include <vector>

#include "core/BuiltinData.h"
#include "platform/GameObject.h"
#include "platform/PhysicMaterials.h"
#include "platform/SceneManager.h"
#include "platform/animation/AnimationLibrary.h"

namespace kx {

namespace {

// The error_code overload reports a file system error as "not found" instead of throwing; a
// directory does not count as a file.
std::optional<std::filesystem::path> Existing(const std::filesystem::path& file) {
    std::error_code ec;
    if (std::filesystem::is_regular_file(file, ec)) return file;
    return std::nullopt;
}

// folder/path as given, else with ".json" added.
std::optional<std::filesystem::path> Resolve(std::string_view folder, std::string_view path) {
    const std::filesystem::path base = BuiltinData::Folder() / folder / path;
    if (auto found = Existing(base)) return found;
    // The suffix is appended, not swapped for an extension, so "Road.v2" looks for "Road.v2.json".
    return Existing(base.string() + ".json");
}

bool EndsWith(std::string_view s, std::string_view suffix) {
    // The length test comes first because a longer suffix would wrap the subtraction and make
    // substr throw.
    return s.size() >= suffix.size() && s.substr(s.size() - suffix.size()) == suffix;
}

}  // namespace

std::optional<Loader::TemplateFile> Loader::FindTemplate(std::string_view reference) {
    std::string name(reference);
    if (EndsWith(name, ".json")) name.resize(name.size() - 5);
    // The files are named "_Prefab"; callers write "_Prefab", "_prefab" or leave the suffix out.
    std::vector<std::string> spellings{name};
    // "Guns/Rifle_prefab" loses its 7-character suffix and also gets the spelling
    // "Guns/Rifle_Prefab"; a plain "Guns/Rifle" also gets "Guns/Rifle_Prefab".
    if (EndsWith(name, "_prefab") || EndsWith(name, "_Prefab"))
        spellings.push_back(name.substr(0, name.size() - 7) +
                            (EndsWith(name, "_prefab") ? "_Prefab" : "_prefab"));
    else
        spellings.push_back(name + "_Prefab");
    // The spelling the caller gave is tried first and wins when both files exist.
    for (const std::string& spelling : spellings)
        if (auto file = Resolve("Prefabs", spelling + ".json"))
            return TemplateFile{*file, std::string(kPrefabs) + spelling + ".json"};
    return std::nullopt;
}

std::shared_ptr<const SceneDocument> Loader::LoadTemplate(std::string_view path) {
    return SceneData::ResolveTemplate(path);
}

GameObject* Loader::Instantiate(std::string_view path, Transform* parent) {
    std::shared_ptr<const SceneDocument> doc = LoadTemplate(path);
    if (!doc) return nullptr;
    GameObject* g = SceneData::InstantiateTemplate(*doc, parent);
    std::string_view name = path;
    // Takes the text between the first and second slash, so "Weapons/Guns/Rifle_Prefab" gives
    // "Guns"; a path without a slash is used whole.
    if (const size_t slash = name.find('/'); slash != std::string_view::npos) {
        name = name.substr(slash + 1);
        name = name.substr(0, name.find('/'));
    }
    if (EndsWith(name, ".json")) name.remove_suffix(5);
    g->SetName(std::string(name));
    return g;
}

MaterialRef Loader::LoadMaterial(std::string_view path) {
    // Makes "World/Road" and "World/Road.json" ask Materials for the same name.
    if (EndsWith(path, ".json")) path.remove_suffix(5);
    return Materials::Find(path);
}

std::optional<std::filesystem::path> Loader::LoadTexture(std::string_view path) {
    return Resolve("Textures", path);
}

std::optional<std::filesystem::path> Loader::LoadAudio(std::string_view path) {
    if (auto found = Resolve("Audio", path)) return found;
    // Reached only when the full name has no file: "SFX/Guns/Shot_SFX" then looks for
    // "SFX/Guns/Shot" and its ".json" form.
    for (std::string_view suffix : {"_SFX", "_MSC"})
        if (EndsWith(path, suffix)) return Resolve("Audio", path.substr(0, path.size() - suffix.size()));
    return std::nullopt;
}

std::shared_ptr<const PhysicsMaterial> Loader::LoadPhysicMaterial(std::string_view path) {
    const std::optional<std::filesystem::path> file = Resolve("PhysicMaterials", path);
    if (!file) return nullptr;
    // The relative name, with forward slashes on every platform, is what error messages can show.
    return PhysicMaterials::Load(*file, file->lexically_relative(BuiltinData::Folder()).generic_string());
}

void Loader::Install() {
    SceneManager::SetSceneFolder(BuiltinData::Folder() / "Scenes");
    // Materials are dropped only when the folder really changes, so a repeated Install keeps those
    // already loaded.
    if (Materials::DataFolder() != BuiltinData::Folder()) {
        Materials::SetDataFolder(BuiltinData::Folder());
        Materials::Reset();
    }
    AnimationLibrary::SetDataFolder(BuiltinData::Folder());
    // Scenes, templates and code all reach templates through this one resolver.
    SceneData::SetTemplateResolver([](std::string_view reference) -> std::shared_ptr<const SceneDocument> {
        const std::optional<TemplateFile> file = FindTemplate(reference);
        return file ? SceneData::Load(file->path, file->name) : nullptr;
    });
    PhysicMaterials::SetResolver([](std::string_view name) { return LoadPhysicMaterial(name); });
}

namespace {
// The comma expression runs Install for its effect and gives the constant its value.
[[maybe_unused]] const bool kInstalled = (Loader::Install(), true);
}  // namespace

}  // namespace kx
