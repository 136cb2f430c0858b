/*
 * Builds the fixed table of graphics levels and applies the one named in the game data. Levels and
 * SetVisuals share one table, made on first use, and SetVisuals copies the matching entry into
 * current before passing the effects and cull distances to the active cameras.
 */
#include "presentation/Options.h"

#include <vector>

#include "core/Data.h"
#include "core/DataError.h"
#include "core/Scripts.h"
#include "presentation/CameraManager.h"

namespace kx {

namespace {

QualityLevel Level(std::string name, bool shadows, float shadowDistance, float resolutionScale,
                   int antiAliasing) {
    QualityLevel level;
    level.name = std::move(name);
    level.shadows = shadows;
    level.shadowDistance = shadowDistance;
    // Reads level.name because name has been moved from by now.
    const auto cull = CameraManager::CullDistances(level.name);
    // Entry i goes to layer kFirstCulledLayer + i; the other layers keep 0.
    for (int i = 0; i < CameraManager::kCulledLayers; ++i)
        level.layerCullDistances[size_t(CameraManager::kFirstCulledLayer + i)] = cull[size_t(i)];
    level.postProcessing = level.name == "Fantastic";
    level.resolutionScale = resolutionScale;
    level.antiAliasing = antiAliasing;
    return level;
}

const std::vector<QualityLevel>& Table() {
    // Built once and kept for the whole run, so the span from Levels stays valid.
    static const std::vector<QualityLevel> levels = {
        Level("Fastest", false, 0.0f, 0.5f, 0),   Level("Fast", false, 0.0f, 0.75f, 0),
        Level("Simple", true, 30.0f, 1.0f, 0),    Level("Good", true, 50.0f, 1.0f, 2),
        Level("Beautiful", true, 80.0f, 1.0f, 4), Level("Fantastic", true, 120.0f, 1.0f, 8),
    };
    return levels;
}

}  // namespace

std::span<const QualityLevel> Options::Levels() {
    return Table();
}

void Options::SetVisuals() {
    const std::string& name = Scripts::data()->quality;
    for (const QualityLevel& level : Table()) {
        if (level.name != name) continue;
        current = level;
        current.postProcessing = Scripts::data()->quality == "Fantastic";
        // The active camera follows at once (cameras made later take the quality when created).
        if (CameraManager* cameras = Scripts::cameras()) {
            cameras->SetPostProcessingEffects(current.postProcessing);
            cameras->SetCullingDistances(Scripts::data()->quality);
        }
        return;
    }
    // Reached when no name matched; current still holds its earlier level.
    throw DataError("Unknown quality setting!");
}

}  // namespace kx
