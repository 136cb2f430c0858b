#pragma once
// The glyph pictures of every text shown, rasterised by FreeType on first use into one atlas (white,
// coverage in alpha). It grows downwards when full; the renderer uploads it again when its version
// changes.
#include <cstdint>

#include "platform/render/Image.h"

namespace kx {

class FontFace;

struct GlyphSlot {
    int x = 0, y = 0, width = 0, height = 0;  // atlas pixels, rows from the top
    int left = 0, top = 0;                    // bitmap offset from the pen: right, and up from the baseline
    float u0 = 0, v0 = 0, u1 = 0, v1 = 0;
};

class GlyphAtlas {
public:
    // The slot of a glyph at a pixel size (rasterised now when new).
    static const GlyphSlot& Get(const FontFace& face, uint32_t glyph, int pixelSize);
    static const Image& picture();
    static uint64_t version();  // changes whenever the picture does
    static void Reset();
};

}  // namespace kx
