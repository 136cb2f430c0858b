#pragma once
// Lays out a text in a box: each paragraph is split into runs of one direction and script (fribidi
// gives the embedding levels, HarfBuzz the scripts), every run is shaped by HarfBuzz (Arabic joining
// and ligatures, kerning), lines are broken at spaces to the box's width, and each line's runs are
// put in visual order. Best fit picks the largest size between a minimum and a maximum that fits.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Fields.h"
#include "platform/Math.h"

namespace kx {

class Font;
class FontFace;

enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};
KX_ENUM_NAMES(TextAnchor, UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight,
              LowerLeft, LowerCenter, LowerRight);

struct TextSettings {
    std::shared_ptr<const Font> font;
    float size = 24;    // pixels (canvas units) per em
    Vec2 box{200, 50};  // width, height
    TextAnchor alignment = TextAnchor::UpperLeft;
    bool wrap = true;      // break lines at the box's width; else lines run over
    bool bestFit = false;  // size becomes the largest of [minSize, maxSize] that fits the box
    int minSize = 10;
    int maxSize = 40;
    float lineSpacing = 1.0f;  // times the font's line height
};

struct PlacedGlyph {
    const FontFace* face = nullptr;
    uint32_t glyph = 0;    // index in the face
    float x = 0;           // pen position from the box's left edge
    float baseline = 0;    // from the box's top edge, downwards
    float size = 0;        // pixels per em it is drawn at (its face's scale included)
    uint32_t cluster = 0;  // index of the first character it shows, in the whole text
    int line = 0;
};

struct TextLine {
    float width = 0;
    float baseline = 0;                   // from the box's top
    uint32_t firstChar = 0, endChar = 0;  // logical range, end excluded
    bool rightToLeft = false;             // the paragraph's direction
};

struct TextLayoutResult {
    std::vector<PlacedGlyph> glyphs;  // each line left to right on screen
    std::vector<TextLine> lines;
    float size = 0;     // the size used (best fit's choice)
    Vec2 extent{0, 0};  // width of the widest line, height of all lines
    bool fits = true;   // inside the box
};

// Codepoints of UTF-8 text (malformed bytes become U+FFFD).
std::u32string DecodeUtf8(std::string_view text);

TextLayoutResult LayoutText(std::string_view utf8, const TextSettings& settings);

}  // namespace kx
