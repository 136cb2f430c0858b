#pragma once
// A 5 x 7 pixel font for the statistics overlay: upper-case letters, digits and a little
// punctuation (lower case is drawn upper case; anything else is a blank).
#include <string_view>
#include <vector>

namespace kx {

// Appends two triangles per lit font pixel: x, y (pixels from the top left), r, g, b, a per vertex.
// Returns the width drawn. pixel is the size of one font pixel on screen.
float AppendText(std::vector<float>& out, float x, float y, std::string_view text, float pixel,
                 const float rgba[4]);

}  // namespace kx
