#pragma once
#include <filesystem>
#include <string_view>

#include "platform/render/Image.h"

namespace kx {

// Paints textures from small JSON recipes of layers: fills, gradients, seeded fractal noise (tileable),
// rectangles, window grids, bricks, stripes and dashes, dots and per-pixel variation. The same recipe
// always gives the same bytes.
class TextureSynth {
public:
    // `source` names the recipe (its file) in error messages. A malformed recipe throws
    // std::runtime_error "<source>: <entry>: key '<key>': <problem>".
    static Image Render(std::string_view recipe, std::string_view source);
    static Image RenderFile(const std::filesystem::path& file);
};

}  // namespace kx
