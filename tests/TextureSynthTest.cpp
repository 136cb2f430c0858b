/*
 * Feeds small recipes, written inline as JSON, to TextureSynth and checks the pictures that come
 * back. Layers with a fixed geometry are probed pixel by pixel, with the points chosen on both
 * sides of a shape's border so that a shift of one pixel shows. Layers that depend on chance or
 * noise are judged by hashes, counts and edge measures instead. Broken recipes must throw an error
 * that names the place of the fault, and the last test writes a picture to disk and looks at its
 * signature.
 */
#include "platform/render/TextureSynth.h"

#include <gtest/gtest.h>

#include <fstream>
#include <stdexcept>
#include <string>

#include "tests/TempFolder.h"
#include "tests/TextureTestUtil.h"

namespace kx {
namespace {

// The second argument is the name that errors carry; the case of invalid JSON expects to find
// "test.json" in its message.
Image Render(const std::string& recipe) {
    return TextureSynth::Render(recipe, "test.json");
}

// Exact match without tolerance, and the pixel must be opaque. The casts to int make a failure
// print numbers rather than characters.
void ExpectColor(const Image& img, int x, int y, int r, int g, int b) {
    const uint8_t* p = img.at(x, y);
    EXPECT_EQ(int(p[0]), r) << x << "," << y;
    EXPECT_EQ(int(p[1]), g) << x << "," << y;
    EXPECT_EQ(int(p[2]), b) << x << "," << y;
    EXPECT_EQ(int(p[3]), 255);
}

TEST(TextureSynthTest, FillAndRectPaintExactColours) {
    // A rect is x, y, width, height: [2, 1, 3, 2] covers columns 2 to 4 and rows 1 to 2, so (4, 2)
    // is its last pixel and (5, 2) is fill again.
    Image img = Render(R"({"width": 8, "height": 4, "layers": [{"type": "fill", "color": [10, 20, 30]},
        {"type": "rect", "rect": [2, 1, 3, 2], "color": [200, 100, 50]},
        {"type": "rect", "rect": [0, 0, 1, 1], "color": [255, 255, 255], "opacity": 0.5}]})");
    ASSERT_EQ(img.width, 8);
    ASSERT_EQ(img.height, 4);
    ASSERT_EQ(img.pixels.size(), 8u * 4 * 4);
    ExpectColor(img, 1, 1, 10, 20, 30);
    ExpectColor(img, 2, 1, 200, 100, 50);
    ExpectColor(img, 4, 2, 200, 100, 50);
    ExpectColor(img, 5, 2, 10, 20, 30);
    const uint8_t* half = img.at(0, 0);  // half way to white
    // Red is 10 + 245 / 2 = 132.5 and blue is 30 + 225 / 2 = 142.5; the tolerance of 1 accepts
    // rounding either way.
    EXPECT_NEAR(half[0], 133, 1);
    EXPECT_NEAR(half[2], 143, 1);
}

TEST(TextureSynthTest, SameRecipeSameBytesOtherSeedOtherPicture) {
    const std::string recipe = R"({"width": 64, "height": 64, "seed": 3, "layers": [
        {"type": "noise", "scale": 4, "colors": [[0, 0, 0], [255, 255, 255]]}, {"type": "speckle", "amount": 0.1},
        {"type": "dots", "density": 0.01, "color": [255, 0, 0]}]})";
    Image a = Render(recipe), b = Render(recipe);
    EXPECT_EQ(test::Fnv1a(a.pixels), test::Fnv1a(b.pixels));
    std::string other = recipe;
    // The 9 is the length of the text being replaced, so both must change together. If the recipe
    // no longer held that text, find would return npos and replace would throw.
    other.replace(other.find("\"seed\": 3"), 9, "\"seed\": 4");
    EXPECT_NE(test::Fnv1a(Render(other).pixels), test::Fnv1a(a.pixels));
}

TEST(TextureSynthTest, TilingNoiseJoinsAtTheEdgesAndPlainNoiseDoesNot) {
    const std::string layers = R"("layers": [{"type": "noise", "scale": 5, "octaves": 5,
        "colors": [[0, 0, 0], [255, 255, 255]]}]})";
    // Each recipe is joined from two halves: the first ends in a comma and the shared layers close
    // the object. The three pictures differ in the tile key alone, so that key must account for
    // the edges.
    Image tiled = Render(R"({"width": 128, "height": 96, "tile": true, )" + layers);
    EXPECT_LT(test::EdgeRatio(tiled, true), 1.2);
    EXPECT_LT(test::EdgeRatio(tiled, false), 1.2);
    Image plain = Render(R"({"width": 128, "height": 96, )" + layers);
    EXPECT_GT(test::EdgeRatio(plain, true), 2.0);
    EXPECT_GT(test::EdgeRatio(plain, false), 2.0);
    Image sideways = Render(R"({"width": 128, "height": 96, "tile": "x", )" + layers);
    EXPECT_LT(test::EdgeRatio(sideways, true), 1.2);
    EXPECT_GT(test::EdgeRatio(sideways, false), 2.0);
}

TEST(TextureSynthTest, VerticalGradientRunsThroughItsStops) {
    // With 101 rows, row y lies exactly y / 100 of the way down. Row 25 is therefore half way from
    // 0 to the stop of 200 at 0.5, which gives 100.
    Image img = Render(R"({"width": 4, "height": 101, "layers": [{"type": "gradient", "stops": [
        {"at": 0, "color": [0, 0, 0]}, {"at": 0.5, "color": [200, 200, 200]}, {"at": 1, "color": [100, 100, 100]}]}]})");
    ExpectColor(img, 0, 0, 0, 0, 0);
    ExpectColor(img, 3, 25, 100, 100, 100);
    ExpectColor(img, 1, 50, 200, 200, 200);
    ExpectColor(img, 2, 100, 100, 100, 100);
}

TEST(TextureSynthTest, WindowGridPlacesFramesPanesAndWall) {
    // Cells of 10 × 8 from (2, 1); windows 6 × 5 at (2, 1) in the cell; frame 1 px; two panes across.
    Image img = Render(R"({"width": 40, "height": 20, "layers": [{"type": "fill", "color": [100, 0, 0]},
        {"type": "grid", "origin": [2, 1], "cell": [10, 8], "window": [6, 5], "offset": [2, 1], "count": [3, 2],
         "color": [0, 0, 200], "frame": [255, 255, 255], "frameWidth": 1, "panes": [2, 1]}]})");
    for (int r = 0; r < 2; ++r) {
        for (int c = 0; c < 3; ++c) {
            // Grid origin plus cell step plus offset in the cell: the window at row 1, column 1
            // starts at (14, 10).
            const int x0 = 2 + c * 10 + 2, y0 = 1 + r * 8 + 1;
            ExpectColor(img, x0, y0 + 2, 255, 255, 255);      // left frame
            ExpectColor(img, x0 + 1, y0 + 2, 0, 0, 200);      // first pane
            ExpectColor(img, x0 + 3, y0 + 2, 255, 255, 255);  // mullion between the panes
            ExpectColor(img, x0 + 4, y0 + 2, 0, 0, 200);      // second pane
            ExpectColor(img, x0 + 5, y0 + 2, 255, 255, 255);  // right frame
            ExpectColor(img, x0 - 1, y0 + 2, 100, 0, 0);      // wall between windows
        }
    }
    // A fourth column would have its window at x 34 to 39 and a pane at this pixel, so the wall
    // colour shows that count stops the grid.
    ExpectColor(img, 35, 5, 100, 0, 0);  // past the third column: no window
}

TEST(TextureSynthTest, LitWindowsFollowTheChance) {
    // Counts lit windows by one pixel near each window's middle. Unlit windows are black, so a red
    // value of 255 there can only come from the lit colour. The picture holds 20 by 20 cells, 400
    // windows.
    auto lit = [](const char* chance) {
        Image img =
            Render(std::string(R"({"width": 200, "height": 200, "layers": [{"type": "grid", "cell": [10, 10],
            "window": [6, 6], "color": [0, 0, 0], "lit": [255, 255, 0], "litChance": )") +
                   chance + "}]}");
        int n = 0;
        for (int r = 0; r < 20; ++r)
            for (int c = 0; c < 20; ++c) n += img.at(c * 10 + 5, r * 10 + 5)[0] == 255;
        return n;
    };
    EXPECT_EQ(lit("0"), 0);
    EXPECT_EQ(lit("1"), 400);
    // A quarter of 400 is 100. The standard deviation of such a draw is about 8.7, so 30 leaves
    // room for an ordinary spread while still catching a wrong chance.
    EXPECT_NEAR(lit("0.25"), 100, 30);
}

TEST(TextureSynthTest, DashedStripesAndRepeatedBars) {
    // The first layer runs down the picture over columns 30 to 33, with a dash and gap cycle of 16
    // rows from the top. The second runs across, each bar 2 rows thick and 8 rows below the one
    // before; a fourth would start at row 26.
    Image img = Render(R"({"width": 64, "height": 64, "layers": [{"type": "fill", "color": [0, 0, 0]},
        {"type": "stripes", "axis": "y", "position": 30, "width": 4, "dash": 10, "gap": 6, "color": [255, 255, 255]},
        {"type": "stripes", "axis": "x", "position": 2, "width": 2, "repeat": 8, "count": 3, "from": 0, "to": 20,
         "color": [255, 0, 0]}]})");
    ExpectColor(img, 31, 40, 255, 255, 255);  // a dash: 32..41
    ExpectColor(img, 31, 45, 0, 0, 0);        // its gap: 42..47
    ExpectColor(img, 29, 40, 0, 0, 0);        // beside the line
    ExpectColor(img, 5, 2, 255, 0, 0);        // bars at rows 2, 10, 18 ...
    ExpectColor(img, 5, 18, 255, 0, 0);
    ExpectColor(img, 5, 26, 0, 0, 0);  // ... only three of them
    ExpectColor(img, 25, 2, 0, 0, 0);  // ... and only from x 0 to 20
}

TEST(TextureSynthTest, BricksOffsetEveryOtherRow) {
    // Rows are 4 pixels high, joint included, so row 1 starts at y 4 with its bed joint. Probing x
    // 0 and x 4 in both rows shows brick and joint changing places.
    Image img =
        Render(R"({"width": 32, "height": 16, "layers": [{"type": "bricks", "brick": [8, 4], "mortar": 1,
        "color": [200, 0, 0], "mortarColor": [255, 255, 255]}]})");
    ExpectColor(img, 0, 2, 255, 255, 255);  // row 0: joint at x 0
    ExpectColor(img, 4, 2, 200, 0, 0);
    ExpectColor(img, 4, 6, 255, 255, 255);  // row 1: shifted by half a brick, joint at x 4
    ExpectColor(img, 0, 6, 200, 0, 0);
    ExpectColor(img, 2, 4, 255, 255, 255);  // bed joint
}

TEST(TextureSynthTest, RecipeErrorsNameTheFileTheEntryAndTheKey) {
    struct Case {
        const char* recipe;
        const char* message;
    };
    // Each recipe breaks one rule, so the message can be tied to it. In the region case, for
    // example, 2 + 4 = 6 reaches past a picture of 4. The texts are matched as parts of the
    // message, which may say more around them.
    const Case cases[] = {
        {"[1", "test.json: not valid JSON"},
        {R"({"height": 4, "layers": [{"type": "fill", "color": [0, 0, 0]}]})",
         "recipe: key 'width': missing"},
        {R"({"width": 4, "height": 4, "layers": [{"type": "blur"}]})",
         "layers[0]: key 'type': unknown layer type"},
        {R"({"width": 4, "height": 4, "layers": [{"type": "fill", "color": [0, 0]}]})",
         "layers[0]: key 'color': expected an array of 3 to 4 numbers"},
        {R"({"width": 4, "height": 4, "layers": [{"type": "fill", "color": [0, 0, 300]}]})",
         "layers[0]: key 'color': value out of range"},
        {R"({"width": 4, "height": 4, "layers": [{"type": "fill", "colour": [0, 0, 0]}]})", "key 'color': "},
        {R"({"width": 4, "height": 4, "layers": [{"type": "fill", "color": [0, 0, 0], "opacty": 1}]})",
         "layers[0]: key 'opacty': unknown key"},
        {R"({"width": 4, "height": 4, "tile": true, "layers": [{"type": "noise", "scale": 2.5,
             "colors": [[0, 0, 0], [1, 1, 1]]}]})",
         "layers[0]: key 'scale': a tiling texture needs a whole number of noise cells"},
        {R"({"width": 4, "height": 4, "layers": [{"type": "gradient", "stops": [{"at": 0.5, "color": [0, 0, 0]},
             {"at": 0.2, "color": [0, 0, 0]}]}]})",
         "layers[0].stops[1]: key 'at': stops must be in order"},
        {R"({"width": 4, "height": 4, "layers": [{"type": "grid", "cell": [4, 4], "window": [5, 2],
             "color": [0, 0, 0]}]})",
         "layers[0]: key 'window': larger than the cell"},
        {R"({"width": 4, "height": 4, "layers": [{"type": "rect", "rect": [0, 0, 2, 2], "color": [0, 0, 0],
             "region": [2, 2, 4, 4]}]})",
         "layers[0]: key 'region': reaches outside the picture"},
    };
    for (const Case& c : cases) {
        try {
            // The picture is thrown away, as only the error matters. ADD_FAILURE doesn't stop the
            // test, so the remaining cases still run; an exception not derived from
            // std::runtime_error would end the loop and fail the test.
            Render(c.recipe);
            ADD_FAILURE() << "no error for " << c.recipe;
        } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
    }
}

TEST(TextureSynthTest, WritesAPng) {
    test::TempFolder folder;
    Image img = Render(R"({"width": 3, "height": 2, "layers": [{"type": "fill", "color": [1, 2, 3]}]})");
    WritePng(folder / "a.png", img);
    std::ifstream in(folder / "a.png", std::ios::binary);
    char magic[8] = {};
    in.read(magic, 8);
    // A PNG file opens with a byte that isn't a letter, followed by "PNG", hence the skip of one.
    // If the file couldn't be read, the zeroed buffer would fail the comparison.
    EXPECT_EQ(std::string(magic + 1, 3), "PNG");
    // WritePng must report a missing parent folder by throwing, not create it; callers make the
    // folder first.
    EXPECT_THROW(WritePng(folder / "missing" / "b.png", img), std::runtime_error);
}

}  // namespace
}  // namespace kx
