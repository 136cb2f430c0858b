// Renders every texture recipe of the game's data and checks what each kind of texture promises.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/render/TextureSynth.h"
#include "tests/TextureTestUtil.h"

namespace kx {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

fs::path TextureFolder() {
    return fs::path(KORVEX_SOURCE_DIR) / "data" / "Textures";
}

struct Recipe {
    std::string name;  // resource name: "World/SkyboxDay_Texture"
    fs::path file;
    json recipe;
};

// Parses each recipe apart from TextureSynth, so the tests can hold its raw values against the
// rendered picture. A malformed file makes json::parse throw, which fails the calling test.
std::vector<Recipe> Recipes() {
    std::vector<Recipe> out;
    for (const auto& e : fs::recursive_directory_iterator(TextureFolder())) {
        if (e.path().extension() != ".json") continue;
        std::ifstream in(e.path());
        // generic_string gives forward slashes on every platform; the search for "/Facade" relies
        // on them.
        out.push_back({fs::relative(e.path(), TextureFolder()).replace_extension().generic_string(), e.path(),
                       json::parse(in)});
    }
    // Directory iteration has no fixed order, so sorting keeps the contact sheet's cells in the
    // same order between runs.
    std::sort(out.begin(), out.end(), [](const Recipe& a, const Recipe& b) { return a.name < b.name; });
    return out;
}

bool Contains(const std::string& s, const char* part) {
    return s.find(part) != std::string::npos;
}

TEST(TextureRecipesTest, EveryRecipeRendersAtItsSizeTheSameEachTime) {
    const char* dump = std::getenv("KORVEX_DUMP_TEXTURES");
    if (dump) fs::create_directories(dump);
    const std::vector<Recipe> recipes = Recipes();
    ASSERT_GE(recipes.size(), 10u);
    // With a dump folder, also one contact sheet of them all (each in a 260-pixel cell), for a quick look.
    constexpr int kCell = 260, kColumns = 5;
    // The row count rounds up: 11 recipes give (11 + 4) / 5 = 3 rows, a sheet of 1300 by 780.
    Image sheet{kCell * kColumns, kCell * int((recipes.size() + kColumns - 1) / kColumns), {}};
    sheet.pixels.assign(size_t(sheet.width) * size_t(sheet.height) * 4, 255);
    int placed = 0;
    for (const Recipe& r : recipes) {
        SCOPED_TRACE(r.name);
        Image img;
        ASSERT_NO_THROW(img = TextureSynth::RenderFile(r.file));
        EXPECT_EQ(img.width, r.recipe["width"].get<int>());
        EXPECT_EQ(img.height, r.recipe["height"].get<int>());
        EXPECT_EQ(img.pixels.size(), size_t(img.width) * size_t(img.height) * 4);
        EXPECT_EQ(test::Fnv1a(TextureSynth::RenderFile(r.file).pixels), test::Fnv1a(img.pixels));
        // The key holds a boolean or an axis name, so it stays a json value that compares with
        // both. True asks for matching edges both ways; without the key neither check runs.
        const json tile = r.recipe.value("tile", json(false));
        if (tile == true || tile == "x") {
            EXPECT_LT(test::EdgeRatio(img, true), 1.2) << "left and right edges differ";
        }
        if (tile == true || tile == "y") {
            EXPECT_LT(test::EdgeRatio(img, false), 1.2) << "top and bottom edges differ";
        }
        if (dump) {
            fs::path out = fs::path(dump) / (r.name + ".png");
            fs::create_directories(out.parent_path());
            WritePng(out, img);
            // Cells fill from left to right, then down: picture 7 goes to column 2 of row 1, at
            // (520, 260). The integer division has to come before the multiplication.
            const int ox = placed % kColumns * kCell, oy = placed / kColumns * kCell;
            // Larger pictures are cropped to their top left 256 pixels, not scaled, which leaves a
            // white gap of at least 4 pixels between cells.
            for (int y = 0; y < std::min(img.height, kCell - 4); ++y)
                for (int x = 0; x < std::min(img.width, kCell - 4); ++x)
                    std::copy_n(img.at(x, y), 4, sheet.at(ox + x, oy + y));
            ++placed;
        }
    }
    if (dump) WritePng(fs::path(dump) / "sheet.png", sheet);
}

// The skies the ambient styles name ("Textures/World/Skybox" + SBT + "_Texture").
TEST(TextureRecipesTest, AmbientSkiesExistAndFollowTheirGradient) {
    for (const char* style : {"Day", "Dusk", "Night", "Overcast"}) {
        SCOPED_TRACE(style);
        fs::path file = TextureFolder() / "World" / (std::string("Skybox") + style + "_Texture.json");
        ASSERT_TRUE(fs::exists(file));
        std::ifstream in(file);
        const json recipe = json::parse(in);
        // The recipe's gradient says which way the brightness runs; the sky's rows must follow it
        // (clouds and stars aside: the row medians ignore them).
        const json* gradient = nullptr;
        for (const json& l : recipe["layers"])
            if (l["type"] == "gradient") gradient = &l;
        ASSERT_NE(gradient, nullptr);
        const json& stops = (*gradient)["stops"];
        auto luma = [](const json& c) {
            uint8_t p[3] = {c[0].get<uint8_t>(), c[1].get<uint8_t>(), c[2].get<uint8_t>()};
            return test::Luma(p);
        };
        // The sign turns a sky that darkens downwards into a rising one, so the same two checks
        // serve both directions.
        const float sign = luma(stops.back()["color"]) > luma(stops.front()["color"]) ? 1.0f : -1.0f;
        std::vector<float> rows = test::RowMedians(TextureSynth::RenderFile(file));
        // A step of up to 2 levels the wrong way passes. With sign -1, rows of 120 then 121 give
        // -1 and pass; 120 then 123 give -3 and fail.
        for (size_t y = 1; y < rows.size(); ++y)
            EXPECT_GE(sign * (rows[y] - rows[y - 1]), -2.0f) << "row " << y;
        // The row check alone would accept a flat picture, so the whole run must also span more
        // than 20 levels.
        EXPECT_GT(sign * (rows.back() - rows.front()), 20.0f);
    }
}

// A facade shows its window grid: along a row through the first panes, every window's pane stands
// out from its frame.
TEST(TextureRecipesTest, FacadesShowTheirWindowGrid) {
    int facades = 0;
    for (const Recipe& r : Recipes()) {
        if (!Contains(r.name, "/Facade")) continue;
        SCOPED_TRACE(r.name);
        ++facades;
        const json* grid = nullptr;
        for (const json& l : r.recipe["layers"])
            if (l["type"] == "grid" && l.contains("frame")) grid = &l;
        ASSERT_NE(grid, nullptr) << "no framed window grid";
        const json& g = *grid;
        const int cellW = g["cell"][0], cellH = g["cell"][1], winW = g["window"][0], winH = g["window"][1];
        // Without an offset the window is taken to sit in the middle of its cell: a cell 32 wide
        // with a window of 20 gives 6.
        const int offX = g.value("offset", json::array({(cellW - winW) / 2, (cellH - winH) / 2}))[0];
        const int offY = g.value("offset", json::array({(cellW - winW) / 2, (cellH - winH) / 2}))[1];
        const json panes = g.value("panes", json::array({1, 1}));
        const int frameWidth = g.value("frameWidth", 0);
        ASSERT_GT(frameWidth, 0);
        Image img = TextureSynth::RenderFile(r.file);
        // The samples assume that the grid starts at the picture's top left corner. The divisions
        // leave out a partial cell at the right or bottom.
        const int columns = img.width / cellW;
        for (int row = 0; row < img.height / cellH; ++row) {
            // Half a pane below the window's top: a window 24 high with two panes down gives 24 /
            // 4 = 6, the middle of the upper pane.
            const int paneY = row * cellH + offY + winH / (2 * panes[1].get<int>());
            for (int c = 0; c < columns; ++c) {
                const int x0 = c * cellW + offX;
                const float pane = test::Luma(img.at(x0 + winW / (2 * panes[0].get<int>()), paneY));
                const float frame = test::Luma(img.at(x0 + frameWidth / 2, paneY));
                EXPECT_GT(std::abs(pane - frame), 12.0f) << "window " << c << " of row " << row;
            }
        }
    }
    // Without this, renamed facades would leave the loop nothing to check and the test would still
    // pass.
    EXPECT_GE(facades, 3);
}

}  // namespace
}  // namespace kx
