/*
 * Paints a texture from a JSON recipe, layer upon layer, on a float canvas and turns the result
 * into 8-bit RGBA. Render parses the recipe, makes one Canvas and one Painter, and hands over the
 * layers in list order, so a later one covers or tints what earlier ones left. Painter::Layer
 * reads the shared settings into members, then calls the method for the layer's type, which in
 * most cases paints through Put. Randomness comes from hashing seeds and positions, with no
 * generator state, so the same recipe gives the same picture.
 */
#include "platform/render/TextureSynth.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "platform/RecipeReader.h"

namespace kx {
namespace {

// Caps each side of the picture. At 4096 by 4096 the canvas takes 256 MiB, at 16 bytes a pixel.
constexpr int kMaxSize = 4096;

using Rgba = std::array<float, 4>;

enum class Blend { Mix, Multiply, Add };

struct Rect {
    int x = 0, y = 0, w = 0, h = 0;
};

// Float canvas the layers paint on, in 0..1 per channel.
class Canvas {
public:
    // Starts opaque black. Painting changes only the first three channels, so the finished image
    // stays opaque; a layer's alpha acts as coverage.
    Canvas(int w, int h) : w_(w), h_(h), data_(size_t(w) * size_t(h), Rgba{0, 0, 0, 1}) {}
    int width() const { return w_; }
    int height() const { return h_; }
    // Unchecked: x and y must lie inside the picture.
    Rgba& at(int x, int y) { return data_[size_t(y) * size_t(w_) + size_t(x)]; }

    // Paints `c` (its alpha times `coverage`) over the pixel.
    void Paint(int x, int y, const Rgba& c, float coverage, Blend blend) {
        Rgba& d = at(x, y);
        const float a = c[3] * coverage;
        for (int i = 0; i < 3; ++i) {
            // With c = 0.5, a = 0.5 and 0.8 on the canvas, Mix gives 0.65, Multiply 0.6 and Add
            // 1.05. Values above 1 are kept between layers, so a later Multiply can bring them
            // back into range.
            switch (blend) {
                case Blend::Mix:
                    d[i] += (c[i] - d[i]) * a;
                    break;
                case Blend::Multiply:
                    d[i] *= 1 + (c[i] - 1) * a;
                    break;
                case Blend::Add:
                    d[i] += c[i] * a;
                    break;
            }
        }
    }

    Image ToImage() const {
        Image img{w_, h_, std::vector<uint8_t>(data_.size() * 4)};
        // Clamping comes first because 1.05 would scale to 268, which does not fit a byte. 0.5
        // becomes 128, rounded up from 127.5.
        for (size_t i = 0; i < data_.size(); ++i)
            for (int c = 0; c < 4; ++c)
                img.pixels[i * 4 + size_t(c)] =
                    uint8_t(std::lround(std::clamp(data_[i][size_t(c)], 0.0f, 1.0f) * 255));
        return img;
    }

private:
    int w_, h_;
    std::vector<Rgba> data_;
};

// Mixes up to three numbers into 64 bits; their order matters. Changing a constant changes the
// look of recipes that use noise or chance.
uint64_t Hash(uint64_t a, uint64_t b, uint64_t c = 0) {
    uint64_t z = a * 0x9E3779B97F4A7C15ull ^ (b + 0xBF58476D1CE4E5B9ull) * 0x94D049BB133111EBull ^
                 (c + 0x632BE59BD9B4E019ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}
float Unit(uint64_t h) {
    // Keeps the top 24 bits, which a float holds exactly, and divides by 2^24. As the result stays
    // below 1, a chance of 1 passes every "less than" test and a chance of 0 passes none.
    return float(h >> 40) * (1.0f / 16777216.0f);
}  // [0, 1)

// Recipes give channels as 0 to 255, and a missing alpha means opaque: [255, 128, 0] reads as 1,
// 0.502, 0, 1.
Rgba ReadColor(RecipeObject& o, std::string_view key) {
    std::vector<float> v = o.Numbers(key, 3, 4, 0, 255);
    return {v[0] / 255, v[1] / 255, v[2] / 255, v.size() == 4 ? v[3] / 255 : 1.0f};
}

std::array<int, 2> ReadPair(RecipeObject& o, std::string_view key, int min, int max) {
    std::vector<float> v = o.Numbers(key, 2, 2, float(min), float(max));
    // The range check alone would let 2.5 through, and the conversion below would cut it to 2.
    if (v[0] != std::floor(v[0]) || v[1] != std::floor(v[1])) o.Fail(key, "expected whole pixels");
    return {int(v[0]), int(v[1])};
}

Rgba Lerp(const Rgba& a, const Rgba& b, float t) {
    return {a[0] + (b[0] - a[0]) * t, a[1] + (b[1] - a[1]) * t, a[2] + (b[2] - a[2]) * t,
            a[3] + (b[3] - a[3]) * t};
}

// Value noise on an integer lattice of `cellsX` × `cellsY` cells over the picture; lattice points wrap,
// so the noise tiles when the cell counts are whole.
class ValueNoise {
public:
    // A period of 0 switches wrapping off for that axis.
    ValueNoise(uint64_t seed, int periodX, int periodY) : seed_(seed), px_(periodX), py_(periodY) {}
    // Blends the four lattice values around the point, along x on both rows and then along y.
    float At(float x, float y) const {
        const float fx = std::floor(x), fy = std::floor(y);
        const int ix = int(fx), iy = int(fy);
        const float tx = Smooth(x - fx), ty = Smooth(y - fy);
        const float a = Lattice(ix, iy), b = Lattice(ix + 1, iy), c = Lattice(ix, iy + 1),
                    d = Lattice(ix + 1, iy + 1);
        return (a + (b - a) * tx) + ((c + (d - c) * tx) - (a + (b - a) * tx)) * ty;
    }

private:
    // Slope and curvature are 0 at t = 0 and t = 1, so no creases show along the cell borders. 0.5
    // maps to 0.5.
    static float Smooth(float t) { return t * t * t * (t * (t * 6 - 15) + 10); }
    float Lattice(int x, int y) const {
        // The last cell asks for point px_, which must equal point 0 to close the seam: with px_ =
        // 8, x = 8 gives 0. Adding px_ before the second % covers negatives, as -1 % 8 is -1 in
        // C++; the result is 7.
        if (px_ > 0) x = ((x % px_) + px_) % px_;
        if (py_ > 0) y = ((y % py_) + py_) % py_;
        return Unit(Hash(seed_, uint64_t(uint32_t(x)), uint64_t(uint32_t(y))));
    }
    uint64_t seed_;
    int px_, py_;
};

// Refers to a canvas it does not own, so the canvas must outlive it. opacity_, blend_, region_,
// feather_ and layerSeed_ belong to the current layer: Layer sets them all before it picks a paint
// method, so nothing carries over from the layer before.
class Painter {
public:
    Painter(Canvas& canvas, uint64_t seed, bool tileX, bool tileY)
        : canvas_(canvas), seed_(seed), tileX_(tileX), tileY_(tileY) {}

    void Layer(RecipeObject o, uint64_t index) {
        const std::string type = o.String("type", "");
        if (type.empty()) o.Fail("type", "missing");
        opacity_ = o.Number("opacity", 1, 0, 1);
        blend_ = o.Choice<Blend>("blend", Blend::Mix,
                                 {{"mix", Blend::Mix}, {"multiply", Blend::Multiply}, {"add", Blend::Add}});
        region_ = {0, 0, canvas_.width(), canvas_.height()};
        if (o.Has("region")) {
            std::vector<float> r = o.Numbers("region", 4, 4, 0, kMaxSize);
            region_ = {int(r[0]), int(r[1]), int(r[2]), int(r[3])};
            // The paint methods reach the canvas through this rectangle without checking again, so
            // it must fit inside the picture.
            if (region_.x + region_.w > canvas_.width() || region_.y + region_.h > canvas_.height())
                o.Fail("region", "reaches outside the picture");
        }
        feather_ = o.Int("feather", 0, 0, kMaxSize);
        // The layer's place in the list goes into its seed, so two equal noise layers look
        // different. Inserting or moving a layer therefore changes the random look of those whose
        // index shifts.
        layerSeed_ = Hash(seed_, index, uint64_t(o.Int("seed", 0, 0, 1 << 30)));
        if (type == "fill")
            Fill(o);
        else if (type == "gradient")
            Gradient(o);
        else if (type == "noise")
            Noise(o);
        else if (type == "speckle")
            Speckle(o);
        else if (type == "rect")
            RectLayer(o);
        else if (type == "grid")
            Grid(o);
        else if (type == "bricks")
            Bricks(o);
        else if (type == "stripes")
            Stripes(o);
        else if (type == "dots")
            Dots(o);
        else
            o.Fail("type", "unknown layer type \"" + type + "\"");
        o.Finish();
    }

private:
    template <class F>
    void EachPixel(F&& f) {
        for (int y = region_.y; y < region_.y + region_.h; ++y)
            for (int x = region_.x; x < region_.x + region_.w; ++x) f(x, y);
    }
    // Clips to the region, so Grid and Dots may run past its edge. With feather_ = 4 the outermost
    // row gets 1/4 of the coverage, the next 2/4, and the fourth is the first at full strength.
    void Put(int x, int y, const Rgba& c, float coverage = 1) {
        if (x < region_.x || y < region_.y || x >= region_.x + region_.w || y >= region_.y + region_.h)
            return;
        // The layer fades in over `feather` rows at its region's top and bottom (clouds in a band of sky).
        if (feather_ > 0)
            coverage *= std::min(
                1.0f, float(std::min(y - region_.y, region_.y + region_.h - 1 - y) + 1) / float(feather_));
        canvas_.Paint(x, y, c, coverage * opacity_, blend_);
    }
    // x0 and y0 count from the picture's corner, not the region's; the region only clips.
    void FillRect(int x0, int y0, int w, int h, const Rgba& c) {
        for (int y = std::max(y0, region_.y); y < std::min(y0 + h, region_.y + region_.h); ++y)
            for (int x = std::max(x0, region_.x); x < std::min(x0 + w, region_.x + region_.w); ++x)
                Put(x, y, c);
    }

    void Fill(RecipeObject& o) {
        Rgba c = ReadColor(o, "color");
        EachPixel([&](int x, int y) { Put(x, y, c); });
    }

    void Gradient(RecipeObject& o) {
        const bool vertical = o.Choice<bool>("direction", true, {{"vertical", true}, {"horizontal", false}});
        std::vector<std::pair<float, Rgba>> stops;
        for (RecipeObject& s : o.Objects("stops")) {
            float at = s.RequiredNumber("at", 0, 1);
            // The search below walks the stops upwards, so they must not go back. Equal positions
            // are allowed and make a hard edge.
            if (!stops.empty() && at < stops.back().first) s.Fail("at", "stops must be in order");
            stops.emplace_back(at, ReadColor(s, "color"));
            s.Finish();
        }
        if (stops.size() < 2) o.Fail("stops", "needs at least two stops");
        const int span = vertical ? region_.h : region_.w;
        EachPixel([&](int x, int y) {
            // Dividing by span - 1 puts the last row or column at exactly 1: five rows give 0,
            // 0.25, 0.5, 0.75 and 1. A span of one pixel uses t = 0.
            float t = span > 1 ? float(vertical ? y - region_.y : x - region_.x) / float(span - 1) : 0;
            size_t i = 1;
            while (i + 1 < stops.size() && t > stops[i].first) ++i;
            const auto& [a, ca] = stops[i - 1];
            const auto& [b, cb] = stops[i];
            // Clamping holds the end colours outside the stops. Stops at the same position leave
            // no width to divide by: with two stops, both at 0.5, t = 0.4 takes the first colour
            // and t = 0.5 the second.
            float u = b > a ? std::clamp((t - a) / (b - a), 0.0f, 1.0f) : (t >= b ? 1.0f : 0.0f);
            Put(x, y, Lerp(ca, cb, u));
        });
    }

    void Noise(RecipeObject& o) {
        float sx, sy;
        if (o.Has("scale") && o.Raw("scale").is_array()) {
            std::vector<float> s = o.Numbers("scale", 2, 2, 0.01f, 4096);
            sx = s[0], sy = s[1];
        } else {
            sx = o.Number("scale", 8, 0.01f, 4096);
            // One number sets the cells across, and the cells down follow from the region's shape
            // to keep them square: 8 on 256 by 100 gives 3.125, rounded to 3 when the picture
            // tiles downwards.
            sy = sx * float(region_.h) / float(region_.w);
            if (tileY_) sy = std::max(1.0f, std::round(sy));
        }
        if ((tileX_ && sx != std::floor(sx)) || (tileY_ && sy != std::floor(sy)))
            o.Fail("scale", "a tiling texture needs a whole number of noise cells");
        const int octaves = o.Int("octaves", 4, 1, 10);
        const float persistence = o.Number("persistence", 0.5f, 0, 1);
        std::vector<float> thr;
        if (o.Has("threshold")) thr = o.Numbers("threshold", 2, 2, 0, 1);
        if (!o.Has("colors")) o.Fail("colors", "missing");
        const nlohmann::json& colors = o.Raw("colors");
        if (!colors.is_array() || colors.size() != 2) o.Fail("colors", "expected two colours");
        Rgba c[2];
        for (int i = 0; i < 2; ++i) {
            // ReadColor looks a colour up by key, so each array element gets an object of its own.
            nlohmann::json holder = {{"color", colors[size_t(i)]}};
            RecipeObject one(holder, o.source(), o.entry() + ".colors");
            c[i] = ReadColor(one, "color");
        }
        std::vector<ValueNoise> layers;
        // Each octave doubles the cells and the period together, so it still meets itself at the
        // region's edge: with scale 8, k = 2 has 32 cells and period 32. Hashing k in gives each
        // octave its own lattice.
        for (int k = 0; k < octaves; ++k)
            layers.emplace_back(Hash(layerSeed_, uint64_t(k)), tileX_ ? int(sx) << k : 0,
                                tileY_ ? int(sy) << k : 0);
        // The sum of the weights, 1.875 for four octaves at 0.5, scales n back to 0..1. It is at
        // least 1, even with a persistence of 0, since pow(0, 0) is 1.
        float norm = 0;
        for (int k = 0; k < octaves; ++k) norm += std::pow(persistence, float(k));
        EachPixel([&](int x, int y) {
            float u = float(x - region_.x) / float(region_.w) * sx,
                  v = float(y - region_.y) / float(region_.h) * sy;
            float sum = 0, amp = 1;
            for (int k = 0; k < octaves; ++k) {
                sum += amp * layers[size_t(k)].At(u * float(1 << k), v * float(1 << k));
                amp *= persistence;
            }
            float n = sum / norm;
            if (!thr.empty()) {
                // Below the first threshold n becomes 0, above the second 1, with a smooth step
                // between: 0.4 and 0.6 turn 0.45 into about 0.16. The 1e-4 floor avoids dividing
                // by zero when both are equal.
                float t = std::clamp((n - thr[0]) / std::max(thr[1] - thr[0], 1e-4f), 0.0f, 1.0f);
                n = t * t * (3 - 2 * t);
            }
            Put(x, y, Lerp(c[0], c[1], n));
        });
    }

    // Scales the pixel already there instead of laying a colour over it, so it works on the canvas
    // directly and applies opacity_ itself. Amount 0.2 at full opacity gives factors from 0.8 to
    // just under 1.2; black stays black.
    void Speckle(RecipeObject& o) {
        const float amount = o.RequiredNumber("amount", 0, 1);
        const bool mono = o.Bool("mono", true);
        EachPixel([&](int x, int y) {
            uint64_t h = Hash(layerSeed_, uint64_t(x), uint64_t(y));
            Rgba& d = canvas_.at(x, y);
            for (int i = 0; i < 3; ++i) {
                // Mono shares one random number among the three channels, which changes brightness
                // but not hue.
                float r = Unit(mono ? h : Hash(h, uint64_t(i))) * 2 - 1;
                d[size_t(i)] *= 1 + amount * opacity_ * r;
            }
        });
    }

    void RectLayer(RecipeObject& o) {
        std::vector<float> r = o.Numbers("rect", 4, 4, 0, kMaxSize);
        FillRect(int(r[0]), int(r[1]), int(r[2]), int(r[3]), ReadColor(o, "color"));
    }

    // Facade windows: a grid of cells, each holding a window with a frame, some panes lit.
    void Grid(RecipeObject& o) {
        const auto cell = ReadPair(o, "cell", 1, kMaxSize);
        const auto window = ReadPair(o, "window", 1, kMaxSize);
        if (window[0] > cell[0] || window[1] > cell[1]) o.Fail("window", "larger than the cell");
        const auto origin = o.Has("origin") ? ReadPair(o, "origin", 0, kMaxSize) : std::array<int, 2>{0, 0};
        // Centres the window by default: 12 pixels in a cell of 20 start at 4.
        const auto offset = o.Has("offset")
                                ? ReadPair(o, "offset", 0, kMaxSize)
                                : std::array<int, 2>{(cell[0] - window[0]) / 2, (cell[1] - window[1]) / 2};
        // Integer division counts whole cells only: 100 pixels with cells of 30 hold 3.
        const auto count = o.Has("count") ? ReadPair(o, "count", 1, kMaxSize)
                                          : std::array<int, 2>{(region_.w - origin[0]) / cell[0],
                                                               (region_.h - origin[1]) / cell[1]};
        const Rgba glass = ReadColor(o, "color");
        const Rgba lit = o.Has("lit") ? ReadColor(o, "lit") : glass;
        const float litChance = o.Number("litChance", 0, 0, 1);
        const Rgba frame = o.Has("frame") ? ReadColor(o, "frame") : glass;
        const int frameWidth = o.Int("frameWidth", 0, 0, 64);
        const float variation = o.Number("variation", 0, 0, 1);
        const auto panes = o.Has("panes") ? ReadPair(o, "panes", 1, 16) : std::array<int, 2>{1, 1};
        const float shade = o.Number("shade", 0, 0, 1);  // darkening towards the window's bottom
        for (int r = 0; r < count[1]; ++r) {
            for (int c = 0; c < count[0]; ++c) {
                // One hash per window, so all its pixels agree. Hashing h again below gives the
                // brightness a draw separate from the lit one.
                const uint64_t h = Hash(layerSeed_, uint64_t(c), uint64_t(r));
                const bool on = Unit(h) < litChance;
                const float k = 1 + variation * (Unit(Hash(h, 1)) * 2 - 1);
                Rgba pane = on ? lit : glass;
                for (int i = 0; i < 3; ++i) pane[size_t(i)] *= k;
                const int x0 = region_.x + origin[0] + c * cell[0] + offset[0];
                const int y0 = region_.y + origin[1] + r * cell[1] + offset[1];
                for (int y = 0; y < window[1]; ++y) {
                    for (int x = 0; x < window[0]; ++x) {
                        bool onFrame = x < frameWidth || y < frameWidth || x >= window[0] - frameWidth ||
                                       y >= window[1] - frameWidth;
                        // Mullions split the window into panes.
                        for (int p = 1; p < panes[0] && !onFrame; ++p) {
                            // Three panes in 30 pixels put the bars at 10 and 20. A bar is as
                            // thick as the frame but at least one pixel, even with frameWidth 0: 3
                            // covers at - 1 to at + 1, 2 covers at - 1 and at.
                            int at = p * window[0] / panes[0];
                            onFrame = x >= at - std::max(1, frameWidth) / 2 &&
                                      x < at + (std::max(1, frameWidth) + 1) / 2;
                        }
                        for (int p = 1; p < panes[1] && !onFrame; ++p) {
                            int at = p * window[1] / panes[1];
                            onFrame = y >= at - std::max(1, frameWidth) / 2 &&
                                      y < at + (std::max(1, frameWidth) + 1) / 2;
                        }
                        Rgba px = onFrame ? frame : pane;
                        if (!onFrame && shade > 0) {
                            // The top row keeps its full colour; halfway down, a shade of 0.5
                            // gives 0.75.
                            float s = 1 - shade * float(y) / float(window[1]);
                            for (int i = 0; i < 3; ++i) px[size_t(i)] *= s;
                        }
                        Put(x0 + x, y0 + y, px);
                    }
                }
            }
        }
    }

    void Bricks(RecipeObject& o) {
        const auto brick = ReadPair(o, "brick", 2, kMaxSize);
        const int mortar = o.Int("mortar", 1, 0, 64);
        const Rgba color = ReadColor(o, "color");
        const Rgba mortarColor = ReadColor(o, "mortarColor");
        const float variation = o.Number("variation", 0, 0, 1);
        const float rowOffset = o.Number("rowOffset", 0.5f, 0, 1);
        // The row shift repeats every two rows. With bricks 8 high, a height of 48 fits but 40
        // does not: its fifth row and the first row of the next copy would both be unshifted.
        if ((tileX_ && region_.w % brick[0] != 0) ||
            (tileY_ && region_.h % (2 * brick[1]) != 0 && rowOffset > 0))
            o.Fail("brick", "a tiling texture needs whole bricks and an even number of rows across it");
        EachPixel([&](int x, int y) {
            const int lx = x - region_.x, ly = y - region_.y;
            const int row = ly / brick[1];
            const int shift = int(std::lround(float(row % 2) * rowOffset * float(brick[0])));
            // Wrapping at the region's width lets a brick cut at the right edge go on at the left
            // with the same col, and so the same shade, when whole bricks fit.
            const int bx = (lx + shift) % region_.w;
            const int col = bx / brick[0];
            const int inX = bx % brick[0], inY = ly % brick[1];
            // Mortar runs along the left and top of each brick and is part of its size: 16 pixels
            // with mortar 1 show 15 of brick.
            if (inX < mortar || inY < mortar) {
                Put(x, y, mortarColor);
                return;
            }
            const float k = 1 + variation * (Unit(Hash(layerSeed_, uint64_t(col), uint64_t(row))) * 2 - 1);
            Put(x, y, {color[0] * k, color[1] * k, color[2] * k, color[3]});
        });
    }

    // Parallel lines, solid or dashed: lane markings, edge lines, zebra crossings, planks.
    void Stripes(RecipeObject& o) {
        const bool alongY =
            o.Choice<bool>("axis", true, {{"y", true}, {"x", false}});  // y: lines run downwards
        const int position = o.Int("position", 0, -kMaxSize, kMaxSize);
        const int width = o.Int("width", 1, 1, kMaxSize);
        const int dash = o.Int("dash", 0, 0, kMaxSize);
        const int gap = o.Int("gap", 0, 0, kMaxSize);
        const int phase = o.Int("phase", 0, 0, kMaxSize);
        const int repeat = o.Int("repeat", 0, 0, kMaxSize);
        // count matters only with repeat, where the default is large enough to fill any region.
        const int count = o.Int("count", repeat > 0 ? kMaxSize : 1, 1, kMaxSize);
        const int from = o.Int("from", 0, 0, kMaxSize);
        const int to = o.Int("to", kMaxSize, 0, kMaxSize);
        const Rgba color = ReadColor(o, "color");
        if (dash > 0 && gap == 0) o.Fail("gap", "a dashed line needs a gap");
        EachPixel([&](int x, int y) {
            const int across = alongY ? x - region_.x : y - region_.y;
            const int along = alongY ? y - region_.y : x - region_.x;
            if (along < from || along >= to) return;
            int rel = across - position;
            if (repeat > 0) {
                if (rel < 0 || rel / repeat >= count) return;
                rel %= repeat;
            }
            if (rel < 0 || rel >= width) return;
            // phase slides the pattern towards the start: dash 10, gap 5 and phase 3 leave along =
            // 7 to 11 empty.
            if (dash > 0 && (along + phase) % (dash + gap) >= dash) return;
            Put(x, y, color);
        });
    }

    void Dots(RecipeObject& o) {
        const float density = o.RequiredNumber("density", 0, 1);
        const int size = o.Int("size", 1, 1, 8);
        const Rgba color = ReadColor(o, "color");
        const float variation = o.Number("variation", 0, 0, 1);
        EachPixel([&](int x, int y) {
            uint64_t h = Hash(layerSeed_, uint64_t(x), uint64_t(y));
            // Each pixel decides alone whether a dot starts there, so density is the share of
            // starting points, not of covered area: 0.01 on 100 by 100 gives about 100 dots.
            if (Unit(h) >= density) return;
            // Variation lowers the coverage, not the colour, and one value serves the whole dot:
            // 0.4 gives more than 0.6 and up to 1.
            float k = 1 - variation * Unit(Hash(h, 7));
            for (int dy = 0; dy < size; ++dy)
                for (int dx = 0; dx < size; ++dx) Put(x + dx, y + dy, color, k);
        });
    }

    Canvas& canvas_;
    uint64_t seed_;
    bool tileX_, tileY_;
    float opacity_ = 1;
    Blend blend_ = Blend::Mix;
    Rect region_;
    int feather_ = 0;
    uint64_t layerSeed_ = 0;
};

}  // namespace

Image TextureSynth::Render(std::string_view text, std::string_view source) {
    nlohmann::json json = RecipeObject::Parse(text, source);
    RecipeObject recipe(json, std::string(source), "recipe");
    const int width = recipe.Int("width", 0, 1, kMaxSize);
    const int height = recipe.Int("height", 0, 1, kMaxSize);
    // The default of 0 is no usable size, so both checks must come before the canvas is made.
    if (!recipe.Has("width")) recipe.Fail("width", "missing");
    if (!recipe.Has("height")) recipe.Fail("height", "missing");
    const uint64_t seed = uint64_t(recipe.Int("seed", 1, 0, 1 << 30));
    // "tile": true repeats both ways, "x" only sideways (a sky panorama).
    bool tileX = false, tileY = false;
    if (recipe.Has("tile")) {
        const nlohmann::json& t = recipe.Raw("tile");
        if (t.is_boolean())
            tileX = tileY = t.get<bool>();
        else if (t == "x")
            tileX = true;
        else if (t == "y")
            tileY = true;
        else
            recipe.Fail("tile", "expected true, false, \"x\" or \"y\"");
    }
    Canvas canvas(width, height);
    Painter painter(canvas, seed, tileX, tileY);
    std::vector<RecipeObject> layers = recipe.Objects("layers");
    if (layers.empty()) recipe.Fail("layers", "missing or empty");
    for (size_t i = 0; i < layers.size(); ++i) painter.Layer(layers[i], i);
    recipe.Finish();
    return canvas.ToImage();
}

Image TextureSynth::RenderFile(const std::filesystem::path& file) {
    // Binary mode keeps line ends as they are on disk.
    std::ifstream in(file, std::ios::binary);
    if (!in) throw std::runtime_error(file.string() + ": cannot read the texture recipe");
    std::ostringstream text;
    text << in.rdbuf();
    return Render(text.str(), file.string());
}

}  // namespace kx
