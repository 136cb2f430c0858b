// Text: shaping (Arabic joining and ligatures, kerning), bidirectional order, wrapping, alignment and
// best fit, on the fonts the game ships with.
#include <algorithm>
#include <string>
#include <vector>

#include "platform/ui/Text.h"
#include "platform/ui/TextLayout.h"
#include "tests/ui/UiFixture.h"

namespace kx {
namespace {

using test::UiTest;

TextSettings Settings(float size, Vec2 box) {
    TextSettings s;
    s.font = Fonts::Get("Sans");
    s.size = size;
    s.box = box;
    return s;
}

std::vector<std::string> Names(const TextLayoutResult& r) {
    std::vector<std::string> out;
    for (const PlacedGlyph& g : r.glyphs) out.push_back(g.face->GlyphName(g.glyph));
    return out;
}

TEST_F(UiTest, MixedArabicLatinAndNumbersRunInVisualOrderWithJoinedForms) {
    // "سلام 42 Korvex": an Arabic word (seen, lam, alef, meem), a number, a Latin word. The first
    // strong letter is Arabic, so the line runs right to left: on screen, from the left, the Latin
    // word, the number read left to right, then the Arabic word with its letters mirrored: meem alone
    // (alef does not join forwards), lam-alef as one final ligature, seen in its initial form.
    const TextLayoutResult r = LayoutText("سلام 42 Korvex", Settings(32, {2000, 100}));
    const std::vector<std::string> want = {"K",
                                           "o",
                                           "r",
                                           "v",
                                           "e",
                                           "x",
                                           "space",
                                           "four",
                                           "two",
                                           "space",
                                           "meemisolated",
                                           "lamwithaleffinal",
                                           "seeninitial"};
    EXPECT_EQ(Names(r), want);
    const std::vector<uint32_t> clusters = {8, 9, 10, 11, 12, 13, 7, 5, 6, 4, 3, 1, 0};
    for (size_t i = 0; i < std::min(clusters.size(), r.glyphs.size()); ++i)
        EXPECT_EQ(r.glyphs[i].cluster, clusters[i]) << i;
    ASSERT_EQ(r.lines.size(), 1u);
    EXPECT_TRUE(r.lines[0].rightToLeft);
    for (size_t i = 1; i < r.glyphs.size(); ++i)
        EXPECT_GT(r.glyphs[i].x, r.glyphs[i - 1].x) << "left to right on screen";
    // The Arabic letters come from the Arabic face, the Latin ones from the first face.
    EXPECT_NE(r.glyphs.front().face, r.glyphs.back().face);
}

TEST_F(UiTest, ALatinParagraphKeepsAnArabicWordMirroredInsideIt) {
    const TextLayoutResult r = LayoutText("Cash: سلام", Settings(24, {2000, 100}));
    ASSERT_EQ(r.lines.size(), 1u);
    EXPECT_FALSE(r.lines[0].rightToLeft);
    const std::vector<std::string> names = Names(r);
    ASSERT_EQ(names.size(), 9u);
    EXPECT_EQ(names.front(), "C");
    EXPECT_EQ((std::vector<std::string>(names.end() - 3, names.end())),
              (std::vector<std::string>{"meemisolated", "lamwithaleffinal", "seeninitial"}));
}

TEST_F(UiTest, ArabicLettersTakeTheirJoinedFormsOnlyBetweenNeighbours) {
    // The same letter alone and inside a word are different glyphs.
    const TextLayoutResult alone = LayoutText("س", Settings(24, {500, 100}));
    const TextLayoutResult word = LayoutText("سلام", Settings(24, {500, 100}));
    ASSERT_EQ(alone.glyphs.size(), 1u);
    ASSERT_EQ(word.glyphs.size(), 3u);  // four letters, lam and alef in one ligature
    EXPECT_NE(alone.glyphs[0].glyph, word.glyphs.back().glyph);
    EXPECT_EQ(Names(alone), (std::vector<std::string>{"seenisolated"}));
}

TEST_F(UiTest, KerningPullsPairsTogether) {
    const TextSettings s = Settings(40, {2000, 100});
    const float pair = LayoutText("AV", s).lines[0].width;
    const float apart = LayoutText("A", s).lines[0].width + LayoutText("V", s).lines[0].width;
    EXPECT_LT(pair, apart - 1.0f);
}

TEST_F(UiTest, WrappingBreaksAtSpacesAndCutsWordsLongerThanTheLine) {
    TextSettings s = Settings(20, {0, 1000});
    s.wrap = false;
    const float word = LayoutText("mission", s).extent.x;
    const float space = LayoutText("mission mission", s).extent.x - 2 * word;
    s.wrap = true;
    struct Case {
        const char* text;
        float width;  // of the box, in words
        std::vector<std::pair<uint32_t, uint32_t>> lines;
    } cases[] = {
        {"mission mission mission", 2.5f, {{0, 15}, {16, 23}}},          // two fit on the first line
        {"mission mission mission", 1.2f, {{0, 7}, {8, 15}, {16, 23}}},  // one a line
        {"mission mission mission", 3.5f, {{0, 23}}},
        {"mission\nmission", 5.0f, {{0, 7}, {8, 15}}},  // a line break always breaks
        {"missionmission", 1.5f, {{0, 10}, {10, 14}}},  // too long: cut where full
    };
    for (const Case& k : cases) {
        s.box.x = word * k.width + space * std::max(0.0f, std::floor(k.width) - 1);
        const TextLayoutResult r = LayoutText(k.text, s);
        std::vector<std::pair<uint32_t, uint32_t>> got;
        for (const TextLine& l : r.lines) got.emplace_back(l.firstChar, l.endChar);
        EXPECT_EQ(got, k.lines) << k.text << " in " << k.width << " words";
        for (const TextLine& l : r.lines) EXPECT_LE(l.width, s.box.x + 0.01f) << k.text;
    }
    s.box.x = word * 1.2f;
    s.wrap = false;
    EXPECT_EQ(LayoutText("mission mission mission", s).lines.size(), 1u);
    EXPECT_FALSE(LayoutText("mission mission mission", s).fits);
}

TEST_F(UiTest, AlignmentPlacesLinesInTheBox) {
    TextSettings s = Settings(20, {400, 200});
    const float w = LayoutText("Go", s).lines[0].width;
    const float h = LayoutText("Go", s).extent.y;
    struct Case {
        TextAnchor a;
        float x, top;  // first glyph's pen and the text block's top, from the box's top left
    } cases[] = {
        {TextAnchor::UpperLeft, 0, 0},
        {TextAnchor::MiddleCenter, (400 - w) / 2, (200 - h) / 2},
        {TextAnchor::LowerRight, 400 - w, 200 - h},
    };
    const float ascent = LayoutText("Go", s).lines[0].baseline;
    for (const Case& k : cases) {
        s.alignment = k.a;
        const TextLayoutResult r = LayoutText("Go", s);
        EXPECT_NEAR(r.glyphs[0].x, k.x, 1e-3f) << int(k.a);
        EXPECT_NEAR(r.lines[0].baseline - ascent, k.top, 1e-3f) << int(k.a);
    }
}

TEST_F(UiTest, BestFitTakesTheLargestSizeThatFits) {
    TextSettings s = Settings(12, {300, 60});
    s.bestFit = true;
    s.minSize = 8;
    s.maxSize = 60;
    s.wrap = true;
    const char* text = "Mission complete";
    const TextLayoutResult r = LayoutText(text, s);
    ASSERT_TRUE(r.fits);
    EXPECT_GT(r.size, 12);
    EXPECT_LT(r.size, 60);
    // One size more does not fit, the chosen one does.
    TextSettings bigger = s;
    bigger.bestFit = false;
    bigger.size = r.size + 1;
    EXPECT_FALSE(LayoutText(text, bigger).fits);
    bigger.size = r.size;
    EXPECT_TRUE(LayoutText(text, bigger).fits);
    // A box too small for even the minimum keeps the minimum.
    s.box = {20, 5};
    EXPECT_EQ(LayoutText(text, s).size, 8);
    // A short text in a big box stops at the maximum.
    s.box = {2000, 2000};
    EXPECT_EQ(LayoutText("Go", s).size, 60);
}

TEST_F(UiTest, MalformedUtf8BecomesReplacementCharacters) {
    EXPECT_EQ(DecodeUtf8("a\xC3\xA9z"), U"a\u00E9z");
    EXPECT_EQ(DecodeUtf8("a\xC3"), U"a\uFFFD");
    EXPECT_EQ(DecodeUtf8("\xFF"
                         "b"),
              U"\uFFFDb");
    EXPECT_EQ(DecodeUtf8("\xE2\x82"), U"\uFFFD\uFFFD");
}

TEST_F(UiTest, TextComponentLaysOutInItsRectangleAndAMissingFontIsNamed) {
    Canvas* c = MakeCanvas();
    RectTransform* rt = MakeRect("Label", c->gameObject(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {120, 400});
    Text* t = rt->gameObject()->AddComponent<Text>();
    t->text = "one two three four five";
    t->fontSize = 20;
    const size_t narrow = t->layout().lines.size();
    rt->sizeDelta.x = 1000;
    EXPECT_GT(narrow, t->layout().lines.size());
    EXPECT_EQ(t->layout().lines.size(), 1u);
    Log::StartCapture();
    t->font = "NoSuchFamily";
    EXPECT_TRUE(t->layout().glyphs.empty());
    const auto lines = Log::StopCapture();
    ASSERT_FALSE(lines.empty());
    EXPECT_NE(lines[0].message.find("NoSuchFamily"), std::string::npos);
    EXPECT_NE(lines[0].message.find("Label"), std::string::npos);
    Log::StartCapture();
    t->layout();
    EXPECT_TRUE(Log::StopCapture().empty()) << "named once";
    t->font = "Sans";
    EXPECT_FALSE(t->layout().glyphs.empty());
}

}  // namespace
}  // namespace kx
