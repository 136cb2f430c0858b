#pragma once
// Clips by resource path. A path names a recipe under the resource folder: "Audio/SFX/Interface/
// Select_SFX" is the recipe "Audio/SFX/Interface/Select.json" (a trailing "_" + capitals is the kind
// tag of the resource, not part of the recipe's name). Each clip is synthesised once and kept.
#include <cstddef>
#include <filesystem>
#include <memory>
#include <string_view>

#include "platform/audio/Synth.h"

namespace kx {

class AudioClips {
public:
    static void SetFolder(std::filesystem::path folder);
    static const std::filesystem::path& Folder();

    // The clip, named by the path's last part ("Select_SFX"); none when no recipe exists (quietly:
    // the caller words the message) or when the recipe is broken (logged, naming the file).
    static std::shared_ptr<const AudioClip> Load(std::string_view path);
    // The recipe file a path resolves to; empty when there is none.
    static std::filesystem::path RecipeFile(std::string_view path);

    static size_t CachedCount();  // paths looked up so far, found or not
    static void Reset();          // no folder, empty cache
};

}  // namespace kx
