#include "core/Loader.h"

#include <string>

#include "core/BuiltinData.h"
#include "platform/GameObject.h"
#include "platform/PhysicMaterials.h"
#include "platform/SceneManager.h"
#include "platform/animation/AnimationLibrary.h"

namespace kx {

namespace {

std::optional<std::filesystem::path> Existing(const std::filesystem::path& file) {
    std::error_code ec;
    if (std::filesystem::is_regular_file(file, ec)) return file;
    return std::nullopt;
}

// folder/path as given, else with ".json" added.
std::optional<std::filesystem::path> Resolve(std::string_view folder, std::string_view path) {
    const std::filesystem::path base = BuiltinData::Folder() / folder / path;
    if (auto found = Existing(base)) return found;
    return Existing(base.string() + ".json");
}

bool EndsWith(std::string_view s, std::string_view suffix) {
    return s.size() >= suffix.size() && s.substr(s.size() - suffix.size()) == suffix;
}

}  // namespace

std::shared_ptr<const SceneDocument> Loader::LoadTemplate(std::string_view path) {
    std::string name(path);
    if (EndsWith(name, ".json")) name.resize(name.size() - 5);
    std::optional<std::filesystem::path> file = Resolve("Prefabs", name + ".json");
    // Some callers write "_prefab"; the files are named "_Prefab" (and the other way round).
    for (const auto& [from, to] : {std::pair{"_prefab", "_Prefab"}, std::pair{"_Prefab", "_prefab"}}) {
        if (file || !EndsWith(name, from)) continue;
        const std::string other = name.substr(0, name.size() - 7) + to;
        if ((file = Resolve("Prefabs", other + ".json"))) name = other;
    }
    if (!file) return nullptr;
    return SceneData::Load(*file, std::string(kPrefabs) + name + ".json");
}

GameObject* Loader::Instantiate(std::string_view path, Transform* parent) {
    std::shared_ptr<const SceneDocument> doc = LoadTemplate(path);
    if (!doc) return nullptr;
    GameObject* g = SceneData::InstantiateTemplate(*doc, parent);
    std::string_view name = path;
    if (const size_t slash = name.find('/'); slash != std::string_view::npos) {
        name = name.substr(slash + 1);
        name = name.substr(0, name.find('/'));
    }
    if (EndsWith(name, ".json")) name.remove_suffix(5);
    g->SetName(std::string(name));
    return g;
}

MaterialRef Loader::LoadMaterial(std::string_view path) {
    if (EndsWith(path, ".json")) path.remove_suffix(5);
    return Materials::Find(path);
}

std::optional<std::filesystem::path> Loader::LoadTexture(std::string_view path) {
    return Resolve("Textures", path);
}

std::optional<std::filesystem::path> Loader::LoadAudio(std::string_view path) {
    if (auto found = Resolve("Audio", path)) return found;
    for (std::string_view suffix : {"_SFX", "_MSC"})
        if (EndsWith(path, suffix)) return Resolve("Audio", path.substr(0, path.size() - suffix.size()));
    return std::nullopt;
}

std::shared_ptr<const PhysicsMaterial> Loader::LoadPhysicMaterial(std::string_view path) {
    const std::optional<std::filesystem::path> file = Resolve("PhysicMaterials", path);
    if (!file) return nullptr;
    return PhysicMaterials::Load(*file, file->lexically_relative(BuiltinData::Folder()).generic_string());
}

void Loader::Install() {
    SceneManager::SetSceneFolder(BuiltinData::Folder() / "Scenes");
    if (Materials::DataFolder() != BuiltinData::Folder()) {
        Materials::SetDataFolder(BuiltinData::Folder());
        Materials::Reset();
    }
    AnimationLibrary::SetDataFolder(BuiltinData::Folder());
    // A scene may write the template's full name ("Vehicles/Sedan_Prefab") or leave out the suffix.
    SceneData::SetTemplateResolver([](std::string_view reference) {
        std::shared_ptr<const SceneDocument> doc = LoadTemplate(reference);
        if (!doc && !EndsWith(reference, "_Prefab") && !EndsWith(reference, "_prefab"))
            doc = LoadTemplate(std::string(reference) + "_Prefab");
        return doc;
    });
    PhysicMaterials::SetResolver([](std::string_view name) { return LoadPhysicMaterial(name); });
}

namespace {
[[maybe_unused]] const bool kInstalled = (Loader::Install(), true);
}  // namespace

}  // namespace kx
