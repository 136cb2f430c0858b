// Sprite sheets: the rasteriser against known shapes, the recipe checks, and the game's sheets.
#include <cmath>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>

#include "platform/ui/VectorIcon.h"
#include "tests/ui/UiFixture.h"

namespace kx {
namespace {

using test::UiTest;

// Paints vector shapes into pixels and compares them with geometry, then parses sheet recipes and
// looks into the sheets the game uses. Coverage adds up alpha as a measure of painted area, so a
// shape can be checked against its formula without comparing pixels one by one. Shape builds the
// filled shapes for this, while strokes are set up by hand. The later tests go through SpriteSheet
// and Sprites, where sprites share one atlas and are reached by their cell's offset.
float Coverage(const Image& img) {
    float sum = 0;
    // Alpha is the fourth byte of each pixel; a fully opaque pixel counts as 1 and a soft edge as
    // a fraction.
    for (size_t i = 3; i < img.pixels.size(); i += 4) sum += float(img.pixels[i]) / 255.0f;
    return sum;
}

// The meaning of the values depends on the kind: centre and radius for a circle, corner and size
// for a rect, x and y pairs for a polygon.
IconShape Shape(IconShape::Kind kind, std::vector<float> values) {
    IconShape s;
    s.kind = kind;
    s.values = std::move(values);
    s.filled = true;
    return s;
}

TEST(VectorIconTest, ShapesCoverTheirAreaWithSoftEdges) {
    using K = IconShape::Kind;
    struct Case {
        const char* what;
        IconShape shape;
        float area;
    } cases[] = {
        {"circle", Shape(K::Circle, {32, 32, 20}), 3.14159265f * 400},
        {"rect", Shape(K::Rect, {8, 10, 40, 20}), 800},
        {"triangle", Shape(K::Polygon, {10, 10, 50, 10, 10, 50}), 800},
    };
    for (Case& k : cases) {
        const Image img = PaintIcon({64, 64, {k.shape}});
        EXPECT_NEAR(Coverage(img), k.area, k.area * 0.01f) << k.what;
    }
    IconShape rounded = Shape(K::Rect, {0, 0, 40, 40});
    rounded.radius = 10;
    const Image r = PaintIcon({40, 40, {rounded}});
    // Each rounded corner loses a 10 x 10 square less a quarter disc; the four together lose about
    // 86 of the 1600 pixels.
    EXPECT_NEAR(Coverage(r), 1600 - (4 - 3.14159265f) * 100, 8);
    EXPECT_EQ(r.at(0, 0)[3], 0);     // the corner is cut
    EXPECT_EQ(r.at(20, 0)[3], 255);  // the edge's middle is not
    // The edge: half covered where the outline crosses the pixel's centre.
    const Image c = PaintIcon({64, 64, {Shape(K::Circle, {32.5f, 32.5f, 10})}});
    EXPECT_EQ(c.at(32, 32)[3], 255);
    // Pixel 42 has its centre at 42.5, exactly 10 from the circle's centre at 32.5, so its alpha
    // is about half of 255. Pixel 45 lies 3 beyond the outline.
    EXPECT_NEAR(c.at(42, 32)[3], 128, 2);
    EXPECT_EQ(c.at(45, 32)[3], 0);
}

TEST(VectorIconTest, StrokesLinesAndArcs) {
    IconShape ring;
    ring.kind = IconShape::Kind::Circle;
    ring.values = {32, 32, 20};
    ring.stroked = true;
    ring.width = 4;
    const Image img = PaintIcon({64, 64, {ring}});
    EXPECT_EQ(img.at(32, 32)[3], 0);  // hollow
    // The stroke straddles the outline, from radius 18 to 22, so its area is the circumference
    // times the width, about 503.
    EXPECT_NEAR(Coverage(img), 2 * 3.14159265f * 20 * 4, 8);
    IconShape arc;
    arc.kind = IconShape::Kind::Arc;
    arc.values = {32, 32, 20, 0, 90};  // 12 o'clock to 3 o'clock
    arc.stroked = true;
    arc.width = 4;
    const Image a = PaintIcon({64, 64, {arc}});
    // This pixel's centre is 14.5 right of and 14.5 above the arc's centre, as y grows downwards
    // in the image. That is about 20.5 away, inside the stroke. The next check takes the opposite
    // point at the same distance.
    EXPECT_GT(a.at(46, 17)[3], 200);  // on the upper right quarter
    EXPECT_EQ(a.at(17, 46)[3], 0);    // not on the lower left
    IconShape line;
    line.kind = IconShape::Kind::Line;
    line.values = {10, 32, 54, 32};
    line.stroked = true;
    line.width = 2;
    // The line is 44 long and 2 wide, and its two round ends add up to one disc of radius 1.
    EXPECT_NEAR(Coverage(PaintIcon({64, 64, {line}})), 44 * 2 + 3.14159265f, 3);
}

TEST_F(UiTest, SheetsPackEverySpriteWithoutOverlapAndRecolourBases) {
    const auto sheet = SpriteSheet::Parse(R"({"sprites": {
        "Dot": {"size": [16, 16], "shapes": [{"circle": [8, 8, 6], "fill": "#ffffff"}]},
        "Box": {"size": [40, 20], "border": [4, 4, 4, 4], "shapes": [{"rect": [0, 0, 40, 20], "fill": "#ff0000"}]},
        "DotOn": {"base": "Dot", "tint": "#ffd23f"}}})",
                                          "Sprites/Test", "Test.json");
    ASSERT_EQ(sheet->sprites.size(), 3u);
    for (size_t i = 0; i < sheet->sprites.size(); ++i)
        for (size_t j = i + 1; j < sheet->sprites.size(); ++j) {
            const Sprite &a = sheet->sprites[i], &b = sheet->sprites[j];
            // Two cells are apart if they are separated along at least one axis. Sharing an edge
            // is allowed, hence <= and not <.
            const bool apart = a.x + a.width <= b.x || b.x + b.width <= a.x || a.y + a.height <= b.y ||
                               b.y + b.height <= a.y;
            EXPECT_TRUE(apart) << a.name << " and " << b.name;
        }
    const Sprite* on = sheet->Find("DotOn");
    ASSERT_NE(on, nullptr);
    // Atlas pixels are addressed from the sprite's cell, so its own (8, 8) needs the cell's
    // offset. That is the middle of the dot, clear of the soft edge, where a white base must come
    // out as exactly the tint.
    const uint8_t* p = sheet->atlas.at(on->x + 8, on->y + 8);
    EXPECT_EQ(p[0], 255);
    EXPECT_EQ(p[1], 0xd2);
    EXPECT_EQ(p[2], 0x3f);
    EXPECT_EQ(sheet->Find("Box")->border, Vec4(4, 4, 4, 4));
    EXPECT_EQ(sheet->Find("Nope"), nullptr);
}

TEST_F(UiTest, RecipeErrorsNameTheFileTheSpriteAndTheKey) {
    struct Case {
        const char* recipe;
        // Text the error must contain: usually the offending key, or the rule that was broken. The
        // border case asks for 6 + 6 from a sprite 8 units across.
        const char* mentions;
    } cases[] = {
        {R"({"sprites": {"A": {"size": [8, 8], "shapes": [{"circle": [4, 4, 3], "fill": "red"}]}}})", "fill"},
        {R"({"sprites": {"A": {"size": [8, 8], "shapes": [{"circle": [4, 4, 3], "fil": "#ffffff"}]}}})",
         "fil"},
        {R"({"sprites": {"A": {"size": [8, 8], "shapes": [{"circle": [4, 4]}]}}})", "circle"},
        {R"({"sprites": {"A": {"base": "B"}}})", "base"},
        {R"({"sprites": {"A": {"size": [8, 8], "shapes": [{"line": [0, 0, 8, 8], "fill": "#ffffff"}]}}})",
         "fill"},
        {R"({"sprites": {"A": {"size": [8, 8], "shapes": [{"rect": [0, 0, 8, 8], "circle": [1, 1, 1], "fill": "#ffffff"}]}}})",
         "exactly one"},
        {R"({"sprites": {"A": {"size": [8, 8], "border": [6, 0, 6, 0], "shapes": [{"rect": [0, 0, 8, 8], "fill": "#ffffff"}]}}})",
         "border"},
    };
    for (const Case& k : cases) {
        try {
            SpriteSheet::Parse(k.recipe, "Sprites/Bad", "Bad.json");
            // Reached if Parse returns without throwing; otherwise an accepted bad recipe would
            // pass unnoticed.
            ADD_FAILURE() << "accepted: " << k.recipe;
        } catch (const std::exception& e) {
            const std::string m = e.what();
            EXPECT_NE(m.find("Bad.json"), std::string::npos) << m;
            EXPECT_NE(m.find("A"), std::string::npos) << m;
            EXPECT_NE(m.find(k.mentions), std::string::npos) << m;
        }
    }
    // A missing sheet throws when asked for directly, but looking up a sprite in it gives null.
    EXPECT_THROW(Sprites::Sheet("Sprites/NoSuchSheet"), std::runtime_error);
    EXPECT_EQ(Sprites::Find("Sprites/NoSuchSheet", "X"), nullptr);
}

TEST_F(UiTest, TheGameSheetsHoldTheSpritesTheInterfaceAsksFor) {
    // The code below adds names to entries 3, 4, 5 and 7 by position, so a new sheet belongs at
    // the end of this list.
    std::vector<std::pair<std::string, std::vector<std::string>>> wanted = {
        {"Sprites/Korvex2Icons",
         {"DesertEagle", "Magnum", "Remington", "AK47", "Rpg", "Grenade", "Infinity"}},
        {"Sprites/Korvex2Interface",
         {"Panel", "Button", "DoubleKill", "TripleKill", "MultiKill", "UltraKill", "GodLikeKill"}},
        {"Sprites/Korvex2Options",
         {"SoundOn", "SoundOff", "Fullscreen", "Windowed", "QualityHigh", "QualityMedium", "QualityLow"}},
        {"Sprites/Korvex2Crosshairs", {}},
        {"Sprites/Korvex2Achievements", {}},
        {"Sprites/Korvex2ShopItems", {}},
        {"Sprites/Korvex2MinimapIcons",
         {"MinimapIconTarget", "MinimapIconSafe", "MinimapIconOutfitSign", "MinimapIconParkingSign"}},
        {"Sprites/Korvex2Targets", {"Korvex", "Traffic"}},
    };
    // Every weapon kind has two pictures, such as ShotgunOn and ShotgunOff, ten names in all.
    for (const char* kind : {"Default", "SubMachineGun", "Shotgun", "RocketLauncher", "MiniGun"})
        for (const char* state : {"On", "Off"}) wanted[3].second.push_back(std::string(kind) + state);
    for (int k = 1; k <= 10; ++k) wanted[4].second.push_back("Achievement" + std::to_string(k));
    for (int k = 1; k <= 15; ++k) wanted[5].second.push_back("ShopItem" + std::to_string(k));
    // Every mission target of the shared data has its picture.
    std::ifstream in(test::DataFolder() / "SharedData.txt");
    std::stringstream text;
    text << in.rdbuf();
    const std::string shared = text.str();
    const std::regex target("#target: ([A-Za-z]+)");
    // A set, because several missions may name the same target.
    std::set<std::string> targets;
    for (auto it = std::sregex_iterator(shared.begin(), shared.end(), target); it != std::sregex_iterator();
         ++it)
        targets.insert((*it)[1]);
    // If the file can't be read or its format no longer matches the pattern, the set stays empty
    // and the loop below would check nothing.
    ASSERT_GT(targets.size(), 5u);
    for (const std::string& t : targets) wanted[7].second.push_back(t);
    for (const auto& [path, names] : wanted) {
        const auto sheet = Sprites::Sheet(path);
        ASSERT_NE(sheet, nullptr) << path;
        for (const std::string& n : names) {
            const Sprite* s = sheet->Find(n);
            ASSERT_NE(s, nullptr) << path << " has no " << n;
            // Painted: something opaque inside its cell.
            int opaque = 0;
            for (int y = 0; y < s->height; ++y)
                for (int x = 0; x < s->width; ++x) opaque += sheet->atlas.at(s->x + x, s->y + y)[3] > 128;
            // More than a fortieth of the cell must be over half opaque: for a 48 x 48 sprite,
            // more than 57 pixels. The low bar lets thin icons pass while an empty cell fails.
            EXPECT_GT(opaque, s->width * s->height / 40) << path << " " << n;
        }
    }
}

}  // namespace
}  // namespace kx
