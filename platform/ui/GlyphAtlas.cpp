/*
 * Rasterises glyphs with FreeType on first request and packs them in rows into one RGBA picture.
 * Get looks up face, size and glyph in the slot map and on a miss places the bitmap, growing the
 * picture or starting it afresh when there is no room. The version rises when glyph pixels are
 * added or the atlas is reset, so whoever holds a copy can tell that it is out of date.
 */
#include "platform/ui/GlyphAtlas.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <unordered_map>

#include "platform/ui/Font.h"

namespace kx {

namespace {

constexpr int kWidth = 1024;
constexpr int kMaxHeight = 4096;
// The blank pixel between glyphs keeps linear filtering from picking up a neighbour's edge.
constexpr int kPadding = 1;

struct AtlasState {
    Image picture;
    uint64_t version = 1;
    std::unordered_map<uint64_t, GlyphSlot> slots;
    // The next free position, and the height of the tallest glyph in the current row.
    int x = kPadding, y = kPadding, shelf = 0;

    AtlasState() {
        picture.width = kWidth;
        picture.height = 1024;
        picture.pixels.assign(size_t(kWidth) * 1024 * 4, 0);
    }
    // The width is fixed, so added rows leave existing pixels in place and only v changes: a glyph
    // at y 512 goes from 0.5 to 0.25 when the height doubles from 1024.
    void Grow() {
        const int h = std::min(picture.height * 2, kMaxHeight);
        picture.pixels.resize(size_t(kWidth) * size_t(h) * 4, 0);
        picture.height = h;
        for (auto& [key, s] : slots) {
            s.v0 = float(s.y) / float(h);
            s.v1 = float(s.y + s.height) / float(h);
        }
    }
};
AtlasState& State() {
    static AtlasState state;  // the engine's one glyph atlas, emptied by GlyphAtlas::Reset
    return state;
}

}  // namespace

const GlyphSlot& GlyphAtlas::Get(const FontFace& face, uint32_t glyph, int pixelSize) {
    AtlasState& a = State();
    pixelSize = std::clamp(pixelSize, 1, 512);
    // The glyph takes the low 32 bits and the size the next 10, enough for the clamped maximum of
    // 512; the face id sits above them.
    const uint64_t key = (uint64_t(face.id()) << 42) | (uint64_t(pixelSize) << 32) | glyph;
    if (auto it = a.slots.find(key); it != a.slots.end()) return it->second;
    GlyphSlot slot;
    FT_Face ft = face.ft();
    if (FT_Set_Pixel_Sizes(ft, 0, FT_UInt(pixelSize)) == 0 && FT_Load_Glyph(ft, glyph, FT_LOAD_RENDER) == 0) {
        const FT_Bitmap& bm = ft->glyph->bitmap;
        slot.width = int(bm.width);
        slot.height = int(bm.rows);
        slot.left = ft->glyph->bitmap_left;
        slot.top = ft->glyph->bitmap_top;
        if (slot.width > 0 && slot.height > 0 && slot.width < kWidth) {
            // At x 1000 a glyph 30 wide would need 1031 of 1024 pixels, so it opens a new row
            // below the tallest glyph of this one.
            if (a.x + slot.width + kPadding > kWidth) {
                a.x = kPadding;
                a.y += a.shelf + kPadding;
                a.shelf = 0;
            }
            while (a.y + slot.height + kPadding > a.picture.height && a.picture.height < kMaxHeight) a.Grow();
            if (a.y + slot.height + kPadding > a.picture.height) {
                // Full at its largest: start again; texts ask for their glyphs anew every frame.
                a.slots.clear();
                std::fill(a.picture.pixels.begin(), a.picture.pixels.end(), 0);
                a.x = a.y = kPadding;
                a.shelf = 0;
            }
            slot.x = a.x;
            slot.y = a.y;
            for (int r = 0; r < slot.height; ++r)
                for (int c = 0; c < slot.width; ++c) {
                    uint8_t* p = a.picture.at(slot.x + c, slot.y + r);
                    // White with the coverage in alpha, so that the vertex colour alone tints the
                    // text.
                    p[0] = p[1] = p[2] = 255;
                    p[3] = bm.buffer[size_t(r) * size_t(std::abs(bm.pitch)) + size_t(c)];
                }
            a.x += slot.width + kPadding;
            a.shelf = std::max(a.shelf, slot.height);
            ++a.version;
        } else {
            // Blank glyphs such as spaces take no room but are still cached with their offsets.
            slot.width = slot.height = 0;
        }
    }
    // Worked out last, because placing the glyph may have changed the picture's height.
    slot.u0 = float(slot.x) / float(kWidth);
    slot.u1 = float(slot.x + slot.width) / float(kWidth);
    slot.v0 = float(slot.y) / float(a.picture.height);
    slot.v1 = float(slot.y + slot.height) / float(a.picture.height);
    return a.slots.emplace(key, slot).first->second;
}

const Image& GlyphAtlas::picture() {
    return State().picture;
}
uint64_t GlyphAtlas::version() {
    return State().version;
}
void GlyphAtlas::Reset() {
    // Counting on from the old version, 7 to 8 for example, makes holders of a copy notice the
    // reset; restarting at 1 could hit a number they already have.
    const uint64_t v = State().version;
    State() = AtlasState();
    State().version = v + 1;
}

}  // namespace kx
