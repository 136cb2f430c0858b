#pragma once
#include <array>
#include <span>
#include <string>
#include <string_view>

namespace kx {

// What one graphics quality level sets; the renderer and the cameras read it.
struct QualityLevel {
    std::string name;
    bool shadows = false;
    float shadowDistance = 0.0f;  // metres from the camera that still cast shadows
    // Metres beyond which objects of each layer are not drawn; 0 leaves the camera's far plane
    // (the camera manager's distances for the level).
    std::array<float, 32> layerCullDistances{};
    bool postProcessing = false;
    float resolutionScale = 1.0f;  // render size ÷ window size
    int antiAliasing = 0;          // samples; 0 off
};

// The graphics quality levels and the one in use; one per run (Scripts::options()). The cameras
// read `current`; SetVisuals picks it from Data.quality.
class Options {
public:
    // Fastest, Fast, Simple, Good, Beautiful, Fantastic, in that order.
    static std::span<const QualityLevel> Levels();
    QualityLevel current;

    // Applies the level named Data.quality: `current`, the cameras'
    // post-processing (on exactly for "Fantastic") and their cull distances. DataError "Unknown
    // quality setting!" for a name that is no level.
    void SetVisuals();
};

}  // namespace kx
