#include "core/Options.h"

#include <vector>

#include "core/Data.h"
#include "core/DataError.h"
#include "core/GameLayers.h"
#include "presentation/CameraManager.h"

namespace kx {

namespace {

// No web build exists; the prefix stays for the day one does.
constexpr bool kWebBuild = false;

// Small things vanish first: far cull distances for buildings, shorter ones for props, pick-ups and
// map-only layers on the better levels; everything nearer on the cheap ones.
QualityLevel Level(std::string name, bool shadows, float shadowDistance, float reach, bool post,
                   float resolutionScale, int antiAliasing) {
    QualityLevel level;
    level.name = std::move(name);
    level.shadows = shadows;
    level.shadowDistance = shadowDistance;
    level.layerCullDistances.fill(0.0f);
    level.layerCullDistances[GameLayers::Default] = reach;
    level.layerCullDistances[GameLayers::Buildings] = reach * 1.5f;
    level.layerCullDistances[GameLayers::Destructibles] = reach * 0.5f;
    level.layerCullDistances[GameLayers::PickUps] = reach * 0.4f;
    level.layerCullDistances[GameLayers::Enemies] = reach * 0.6f;
    level.layerCullDistances[GameLayers::Vehicles] = reach * 0.8f;
    level.postProcessing = post;
    level.resolutionScale = resolutionScale;
    level.antiAliasing = antiAliasing;
    return level;
}

const std::vector<QualityLevel>& Table() {
    static const std::vector<QualityLevel> levels = {
        Level("Fastest", false, 0.0f, 120.0f, false, 0.5f, 0),
        Level("Fast", false, 0.0f, 160.0f, false, 0.75f, 0),
        Level("Simple", true, 30.0f, 200.0f, false, 1.0f, 0),
        Level("Good", true, 50.0f, 250.0f, false, 1.0f, 2),
        Level("Beautiful", true, 80.0f, 320.0f, false, 1.0f, 4),
        Level("Fantastic", true, 120.0f, 400.0f, true, 1.0f, 8),
    };
    return levels;
}

}  // namespace

std::span<const QualityLevel> Options::Levels() {
    return Table();
}

void Options::SetVisuals() {
    const std::string name = kWebBuild ? "WebGL" + Data::quality : Data::quality;
    for (const QualityLevel& level : Table()) {
        if (level.name != name) continue;
        current = level;
        current.postProcessing = Data::quality == "Fantastic";
        // The active camera follows at once (cameras made later take the quality when created).
        CameraManager::SetPostProcessingEffects(current.postProcessing);
        CameraManager::SetCullingDistances(Data::quality);
        return;
    }
    throw DataError("Unknown quality setting!");
}

void Options::Reset() {
    current = QualityLevel{};
}

}  // namespace kx
