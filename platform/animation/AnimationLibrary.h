#pragma once
// Clips and controllers by name, read once from the data folder and shared:
//   clip "Korvex/Walk"        is <folder>/Animation/Clips/Korvex/Walk.json
//   controller "Korvex/Korvex" is <folder>/Animation/Controllers/Korvex/Korvex.json
// A controller names its clips; they load with it.
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string_view>

#include "platform/animation/AnimatorController.h"

namespace kx {

// A clip or controller that cannot be read or makes no sense. The message names the file, the
// entry and the key: `Animation/Clips/Figure/Walk.json: tracks[3] "* L Calf" rotation keys[2]: key
// 'v': expected 3 numbers`.
class AnimationDataError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class AnimationLibrary {
public:
    static void SetDataFolder(const std::filesystem::path& folder);
    static const std::filesystem::path& DataFolder();

    // Throw AnimationDataError for a missing or broken file.
    static std::shared_ptr<const AnimationClip> Clip(std::string_view name);
    static std::shared_ptr<const AnimatorController> Controller(std::string_view name);

    // From text; file names the source in messages. Controllers parsed this way find their clips
    // through Clip().
    static AnimationClip ParseClip(std::string_view json, std::string_view file, std::string_view name);
    static AnimatorController ParseController(std::string_view json, std::string_view file,
                                              std::string_view name);

    // Registers a clip or controller made by code under a name (tests, benchmarks).
    static void Add(std::shared_ptr<const AnimationClip> clip);
    static void Add(std::shared_ptr<const AnimatorController> controller);

    static void Reset();  // forgets everything loaded or added; the folder stays
};

}  // namespace kx
