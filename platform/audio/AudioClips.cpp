/*
 * Resolves resource paths to recipe files under one folder, renders them to clips and remembers
 * each result by path. Load asks the cache first and only then goes through RecipeFile and the
 * synthesiser. The folder has to be set before the first Load, because with none every path is a
 * miss, though setting a different folder later clears the cache.
 */
#include "platform/audio/AudioClips.h"

#include <stdexcept>
#include <string>
#include <unordered_map>

#include "platform/Log.h"

namespace kx {

namespace {

struct State {
    std::filesystem::path folder;
    // Misses are kept too: the files do not change while the game runs.
    std::unordered_map<std::string, std::shared_ptr<const AudioClip>> clips;
};

State& S() {
    static State s;
    return s;
}

// "Select_SFX" -> "Select"; names without a capital tag stay as they are.
std::string_view WithoutKindTag(std::string_view base) {
    const size_t underscore = base.rfind('_');
    // "Step_2" and "Step_" stay whole, since the part after the last underscore must be one or
    // more capitals A to Z.
    if (underscore == std::string_view::npos || underscore + 1 == base.size()) return base;
    for (char c : base.substr(underscore + 1))
        if (c < 'A' || c > 'Z') return base;
    return base.substr(0, underscore);
}

}  // namespace

void AudioClips::SetFolder(std::filesystem::path folder) {
    State& s = S();
    if (folder != s.folder) s.clips.clear();
    s.folder = std::move(folder);
}

const std::filesystem::path& AudioClips::Folder() {
    return S().folder;
}

std::filesystem::path AudioClips::RecipeFile(std::string_view path) {
    const State& s = S();
    if (s.folder.empty() || path.empty()) return {};
    const size_t slash = path.rfind('/');
    const std::string_view dir =
        slash == std::string_view::npos ? std::string_view{} : path.substr(0, slash + 1);
    const std::string_view base = slash == std::string_view::npos ? path : path.substr(slash + 1);
    std::error_code error;
    auto existing = [&](std::string_view name) {
        std::filesystem::path file = s.folder / (std::string(dir) + std::string(name) + ".json");
        return std::filesystem::is_regular_file(file, error) ? file : std::filesystem::path{};
    };
    // The exact name comes first, so a recipe that really is called "Select_SFX.json" wins over
    // "Select.json".
    std::filesystem::path file = existing(base);
    if (file.empty() && WithoutKindTag(base) != base) file = existing(WithoutKindTag(base));
    return file;
}

std::shared_ptr<const AudioClip> AudioClips::Load(std::string_view path) {
    State& s = S();
    const std::string key(path);
    if (auto found = s.clips.find(key); found != s.clips.end()) return found->second;
    std::shared_ptr<const AudioClip> clip;
    if (const std::filesystem::path file = RecipeFile(path); !file.empty()) {
        const size_t slash = path.rfind('/');
        std::string name(slash == std::string_view::npos ? path : path.substr(slash + 1));
        try {
            // The clip keeps the name as asked for, tag included, even when the recipe was found
            // without it.
            clip = std::make_shared<const AudioClip>(Synth::RenderFile(file, std::move(name)));
        } catch (const std::exception& error) {
            Log::Error(std::string("[AudioClips] ") + error.what());
        }
    }
    // A missing or broken recipe is stored as null, so its error is logged once and the disk isn't
    // searched again. "Select" and "Select_SFX" are separate entries even when they share a
    // recipe.
    s.clips.emplace(key, clip);
    return clip;
}

size_t AudioClips::CachedCount() {
    return S().clips.size();
}

void AudioClips::Reset() {
    S() = State{};
}

}  // namespace kx
