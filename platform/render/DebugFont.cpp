/*
 * Turns text into coloured triangles from a small built-in bitmap font. AppendText steps through
 * the string one cell per char, looks each up with Find and emits a square for every lit bit.
 * Vertices go to the end of the caller's list, so several strings and other shapes can share one
 * draw.
 */
#include "platform/render/DebugFont.h"

#include <cctype>
#include <cstdint>

namespace kx {

namespace {

struct Glyph {
    char c;
    uint8_t rows[7];  // five bits each, the top bit on the left
};

constexpr Glyph kGlyphs[] = {
    {'0', {14, 17, 19, 21, 25, 17, 14}}, {'1', {4, 12, 4, 4, 4, 4, 14}},
    {'2', {14, 17, 1, 2, 4, 8, 31}},     {'3', {31, 2, 4, 2, 1, 17, 14}},
    {'4', {2, 6, 10, 18, 31, 2, 2}},     {'5', {31, 16, 30, 1, 1, 17, 14}},
    {'6', {6, 8, 16, 30, 17, 17, 14}},   {'7', {31, 1, 2, 4, 8, 8, 8}},
    {'8', {14, 17, 17, 14, 17, 17, 14}}, {'9', {14, 17, 17, 15, 1, 2, 12}},
    {'A', {14, 17, 17, 31, 17, 17, 17}}, {'B', {30, 17, 17, 30, 17, 17, 30}},
    {'C', {14, 17, 16, 16, 16, 17, 14}}, {'D', {28, 18, 17, 17, 17, 18, 28}},
    {'E', {31, 16, 16, 30, 16, 16, 31}}, {'F', {31, 16, 16, 30, 16, 16, 16}},
    {'G', {14, 17, 16, 23, 17, 17, 15}}, {'H', {17, 17, 17, 31, 17, 17, 17}},
    {'I', {14, 4, 4, 4, 4, 4, 14}},      {'J', {7, 2, 2, 2, 2, 18, 12}},
    {'K', {17, 18, 20, 24, 20, 18, 17}}, {'L', {16, 16, 16, 16, 16, 16, 31}},
    {'M', {17, 27, 21, 21, 17, 17, 17}}, {'N', {17, 17, 25, 21, 19, 17, 17}},
    {'O', {14, 17, 17, 17, 17, 17, 14}}, {'P', {30, 17, 17, 30, 16, 16, 16}},
    {'Q', {14, 17, 17, 17, 21, 18, 13}}, {'R', {30, 17, 17, 30, 20, 18, 17}},
    {'S', {15, 16, 16, 14, 1, 1, 30}},   {'T', {31, 4, 4, 4, 4, 4, 4}},
    {'U', {17, 17, 17, 17, 17, 17, 14}}, {'V', {17, 17, 17, 17, 17, 10, 4}},
    {'W', {17, 17, 17, 21, 21, 21, 10}}, {'X', {17, 17, 10, 4, 10, 17, 17}},
    {'Y', {17, 17, 10, 4, 4, 4, 4}},     {'Z', {31, 1, 2, 4, 8, 16, 31}},
    {'.', {0, 0, 0, 0, 0, 12, 12}},      {':', {0, 12, 12, 0, 12, 12, 0}},
    {'/', {1, 1, 2, 4, 8, 16, 16}},      {'-', {0, 0, 0, 31, 0, 0, 0}},
    {'(', {2, 4, 8, 8, 8, 4, 2}},        {')', {8, 4, 2, 2, 2, 4, 8}},
    {'%', {24, 25, 2, 4, 8, 19, 3}},
};

const Glyph* Find(char c) {
    // toupper is undefined for negative values, which a signed char gives for bytes above 127;
    // hence the cast.
    c = char(std::toupper(static_cast<unsigned char>(c)));
    for (const Glyph& g : kGlyphs)
        if (g.c == c) return &g;
    return nullptr;
}

}  // namespace

float AppendText(std::vector<float>& out, float x, float y, std::string_view text, float pixel,
                 const float rgba[4]) {
    const float start = x;
    for (char c : text) {
        if (const Glyph* g = Find(c)) {
            for (int row = 0; row < 7; ++row)
                for (int col = 0; col < 5; ++col) {
                    // Column 0 is bit 4 and column 4 is bit 0, so the shift counts down as the
                    // column goes right.
                    if (!((g->rows[row] >> (4 - col)) & 1)) continue;
                    const float x0 = x + float(col) * pixel, y0 = y + float(row) * pixel;
                    const float x1 = x0 + pixel, y1 = y0 + pixel;
                    // Both triangles share the diagonal from (x0, y0) to (x1, y1).
                    for (auto [px, py] :
                         {std::pair{x0, y0}, {x1, y0}, {x1, y1}, {x0, y0}, {x1, y1}, {x0, y1}}) {
                        out.insert(out.end(), {px, py});
                        out.insert(out.end(), rgba, rgba + 4);
                    }
                }
        }
        // Five columns and one of spacing. It also runs when Find gives nullptr, so an unknown
        // character leaves a blank of full width.
        x += 6.0f * pixel;
    }
    // The width includes the spacing after the last character: two characters at pixel 2 return
    // 24.
    return x - start;
}

}  // namespace kx
