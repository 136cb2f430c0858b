/*
 * Feeds short texts to TextLoader::LoadText and compares the resulting tree, flattened to one
 * string by Describe, with a literal. In that notation I, F, B and S mark integer, float, boolean
 * and string values, D{...} a dictionary and L[...] a list. The case tables go through Read, which
 * also turns a DataError into text so that failures fit the same tables. The later tests call
 * LoadText directly, where the target already has content, two reads follow each other, or the
 * exception itself matters.
 */
#include "core/TextLoader.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/DicTestUtil.h"

namespace kx {
namespace {

using test::Describe;

// The tree read from text, or "error: <message>" (with what was stored before the failure).
std::string Read(std::string_view text) {
    // Declared outside the try block so that the handler can still describe what was stored before
    // the error. "A 1\r", for example, yields the message followed by {A=I:1}.
    Dictionary d;
    try {
        TextLoader::LoadText(text, d);
    } catch (const DataError& e) {
        return std::string("error: ") + e.what() + " " + Describe(d);
    }
    return Describe(d);
}

// In the first table both members hold just the value part, and the test adds the key K around
// them. In the others they are the full input and the full result of Read.
struct Case {
    const char* text;
    const char* expected;
};

// The kind follows from the spelling alone. Digits with at most one sign are an integer if they
// fit 32 bits, and other numbers are a float if a finite one can hold them. Just true, True, false
// and False are booleans, and whatever remains is a string. So 2147483647 stays an integer,
// 2147483648 becomes a float, and 1e999 ends up as a string.
TEST(TextLoaderReadTest, BaseValueKinds) {
    const Case cases[] = {
        {"60", "I:60"},
        {"007", "I:7"},
        {"-12", "I:-12"},
        {"+5", "I:5"},
        {"-0", "I:0"},
        {"2147483647", "I:2147483647"},
        {"-2147483648", "I:-2147483648"},
        // Outside the 32-bit range: a FLOAT.
        {"2147483648", "F:2.147484E+09"},
        {"-2147483649", "F:-2.147484E+09"},
        {"99999999999999999999", "F:1E+20"},
        {"0.8", "F:0.8"},
        {"1.0", "F:1.0"},
        {"-0.25", "F:-0.25"},
        {"+0.5", "F:0.5"},
        {".5", "F:0.5"},
        {"5.", "F:5.0"},
        {"1e5", "F:100000.0"},
        {"1.5E-3", "F:0.0015"},
        {"2E+2", "F:200.0"},
        {"1e-50", "F:0.0"},    // underflows to zero
        {"1e999", "S:1e999"},  // no float holds it
        {"1e", "S:1e"},
        {"1e+", "S:1e+"},
        {"+-1", "S:+-1"},
        {"--1", "S:--1"},
        {"-", "S:-"},
        {"+", "S:+"},
        {".", "S:."},
        {"1.2.3", "S:1.2.3"},
        {"0x10", "S:0x10"},
        {"12abc", "S:12abc"},
        {"1,5", "I:1"},  // "," ends a base value
        {"inf", "S:inf"},
        {"nan", "S:nan"},
        {"true", "B:true"},
        {"True", "B:true"},
        {"false", "B:false"},
        {"False", "B:false"},
        {"TRUE", "S:TRUE"},
        {"yes", "S:yes"},
        {"None", "S:None"},
        {"two words  here", "S:two words  here"},
        {"trailing \t ", "S:trailing"},
        {"1 2", "S:1 2"},
        {"a/b", "S:a/b"},
        {"a//b", "S:a"},
        {"a]b", "S:a"},
        {"http://x", "S:http:"},
        {"", "S:"},
    };
    for (const Case& c : cases) {
        // The value is the last thing in the text, with no line break after it, so these cases
        // also cover a value ended by the end of the text. The empty case reads "K " and must give
        // an empty string.
        std::string text = std::string("K ") + c.text;
        EXPECT_EQ(Read(text), std::string("{K=") + c.expected + "}") << "value: " << c.text;
    }
}

// The _Begin/_End block and the inline [#key: value] form build the same kind of tree, as the Gun
// and Weapons cases show. Values inside brackets follow the same kind rules as those on a line of
// their own.
TEST(TextLoaderReadTest, WorkedExamples) {
    const Case cases[] = {
        {"Scene Game", "{Scene=S:Game}"},
        {"TargetFrameRate 60", "{TargetFrameRate=I:60}"},
        {"MusicVolume 0.8 // half way up", "{MusicVolume=F:0.8}"},
        {"MusicVolume 1", "{MusicVolume=I:1}"},
        {"Cheats False", "{Cheats=B:false}"},
        {"Branding None", "{Branding=S:None}"},
        {"SaveList [Scene, SFX, Music]", "{SaveList=L[S:Scene,S:SFX,S:Music]}"},
        {"Tags []", "{Tags=L[]}"},
        {"Id 007", "{Id=I:7}"},
        {"Id -12", "{Id=I:-12}"},
        {"Mode TRUE", "{Mode=S:TRUE}"},
        {"Note a//b", "{Note=S:a}"},
        {"Gun [#damage: 10, #rate: 0.1, #modes: [single, burst]]",
         "{Gun=D{damage=I:10,rate=F:0.1,modes=L[S:single,S:burst]}}"},
        {"Weapons_Begin\nAK47 [#damage: 10]\nWeapons_End", "{Weapons=D{AK47=D{damage=I:10}}}"},
    };
    for (const Case& c : cases) EXPECT_EQ(Read(c.text), c.expected) << c.text;
}

// Blocks do not nest: inside W, the lines "X_End 1" and "W_Begin 2" are ordinary properties, and
// the block runs until W_End or the end of the text. Opening a block under a name that exists
// replaces the old value, but the name keeps its place in the order.
TEST(TextLoaderReadTest, LinesAndBlocks) {
    // A bracket opens a dictionary if "#" follows it directly, otherwise a list. A list ends at
    // the first "]", so "[[a], b]" gives the single string "[a" and the rest of the line is
    // dropped. The one-character last line "B" is ignored at top level, while the same kind of
    // line inside an open block is stored as an empty string.
    const Case cases[] = {
        // Line breaks: LF, CR LF, none at the end.
        {"A 1\nB 2", "{A=I:1,B=I:2}"},
        {"A 1\r\nB 2\r\n", "{A=I:1,B=I:2}"},
        {"A 1\r\n\r\n\nB x y\r\n", "{A=I:1,B=S:x y}"},
        // Leading white, comments, empty lines.
        {"  \tA 1\n// B 2\n   // C 3\n\n\t\nD 4", "{A=I:1,D=I:4}"},
        {"A 1   trailing words are part of the value", "{A=S:1   trailing words are part of the value}"},
        {"A 1, rest of line ignored", "{A=I:1}"},
        {"A\t\t1", "{A=I:1}"},
        {"A,1", "{A=S:}"},  // the name ends at ","
        // A last line of stray white, or of a single character, ends reading.
        {"A 1\n   ", "{A=I:1}"},
        {"A 1\n \t", "{A=I:1}"},
        {"A 1\nB", "{A=I:1}"},
        {"   ", "{}"},
        {"", "{}"},
        // A later property replaces the earlier one, in its place.
        {"A 1\nB 2\nA x", "{A=S:x,B=I:2}"},
        // Set blocks.
        {"Weapons_Begin // all guns\nAK47 1\nWeapons_End", "{Weapons=D{AK47=I:1}}"},
        {"Weapons_Begin trailing words\n  AK47 1 \n  // note\n\n  Weapons_End and more\nTop 2",
         "{Weapons=D{AK47=I:1},Top=I:2}"},
        {"W_Begin\nX_End 1\nW_Begin 2\nW_End", "{W=D{X_End=I:1,W_Begin=I:2}}"},
        {"W_Begin\nW_End\nW2 1", "{W=D{},W2=I:1}"},
        {"W_Begin\nA 1\nW_End\nW_Begin\nB 2\nW_End", "{W=D{B=I:2}}"},
        {"W 5\nX 1\nW_Begin\nA 1\nW_End", "{W=D{A=I:1},X=I:1}"},
        {"W_Begin\nA 1", "{W=D{A=I:1}}"},  // a block the text never closes
        {"W_Begin\nA [#k: 1]\nW_End", "{W=D{A=D{k=I:1}}}"},
        {"Note x // y_Begin", "{Note=S:x}"},  // "_Begin" after "//" does not count
        // Inline dictionaries and lists.
        {"D [#a : 1 , #b:2 ]", "{D=D{a=I:1,b=I:2}}"},
        {"D [ #a : 1 , #b:2 ]", "{D=L[S:#a : 1,S:#b:2]}"},  // "#" must follow "[" directly
        {"D [#a:[#b:[#c:x]], #l:[1, 2.5, true, x y]]", "{D=D{a=D{b=D{c=S:x}},l=L[I:1,F:2.5,B:true,S:x y]}}"},
        {"D [#a:1, #a:2]", "{D=D{a=I:2}}"},
        {"D [#a:1]trailing", "{D=D{a=I:1}}"},
        {"L [ a , b ]", "{L=L[S:a,S:b]}"},
        {"L [ ]", "{L=L[]}"},
        {"L [\t]", "{L=L[]}"},
        {"L [a,,b]", "{L=L[S:a,S:,S:b]}"},  // empty elements are empty strings
        {"L [a,]", "{L=L[S:a,S:]}"},
        {"L [[a], b]", "{L=L[S:[a]}"},  // lists hold base values only
        {"L [a//b]\nM 1", "error: Did not read ] in the following L [a//b]\nM 1 {L=L[S:a]}"},
        // A name with nothing after it is the empty string.
        {"A\nB 1", "{A=S:,B=I:1}"},
        {"A   \nB 1", "{A=S:,B=I:1}"},
        {"W_Begin\nA", "{W=D{A=S:}}"},
    };
    // Order is part of the compared string, so a property that moved within its dictionary fails
    // just as a wrong value does.
    for (const Case& c : cases) EXPECT_EQ(Read(c.text), c.expected) << c.text;
}

// A dictionary or list is put into its parent before its contents are read, and each item as soon
// as it is complete. That is why "D [#]" leaves an empty D behind and "D [#a:1, b:2]" leaves D
// with a in it. Callers that catch the error are left with this partial tree.
TEST(TextLoaderReadTest, FailuresKeepWhatWasStored) {
    const Case cases[] = {
        {"A 1\n\rB 2", "error: No Line Feed (/n) after a Carriage Return (/r) {A=I:1}"},
        {"A 1\r", "error: No Line Feed (/n) after a Carriage Return (/r) {A=I:1}"},
        // A lone CR after a value would swallow the next line's first character.
        {"A 1\rB 2\n", "error: No Line Feed (/n) after a Carriage Return (/r) {A=I:1}"},
        {"// comment\rB 2\n", "error: No Line Feed (/n) after a Carriage Return (/r) {}"},
        {"Pick_Ups_Begin", "error: Did not read _Begin in the following Pick_Ups_Begin {}"},
        {"Note x_Begin", "error: Did not read _Begin in the following Note x_Begin {}"},
        {"_Begin", "error: Failed to read identifier at character  {}"},
        {"A 1\n, 2", "error: Failed to read identifier at character  {A=I:1}"},
        {"W_Begin\n  , 2", "error: Failed to read identifier at character  {W=D{}}"},
        {"D [#:1]", "error: Failed to read identifier at character  {D=D{}}"},
        {"D [#", "error: Failed to read identifier at character  {D=D{}}"},
        {"D [#]", "error: Did not read : in the following D [#] {D=D{}}"},
        {"D [#a 1]", "error: Did not read : in the following D [#a 1] {D=D{}}"},
        {"D [#a:1, b:2]", "error: Did not read # in the following D [#a:1, b:2] {D=D{a=I:1}}"},
        {"D [#a:1", "error: Did not read ] in the following D [#a:1 {D=D{a=I:1}}"},
        {"D [#a:1\nB 2", "error: Did not read ] in the following D [#a:1\nB 2 {D=D{a=I:1}}"},
        {"D [#a:1 x]", "{D=D{a=S:1 x}}"},
        {"L [a, b", "error: Did not read ] in the following L [a, b {L=L[S:a,S:b]}"},
        {"L [", "error: Did not read ] in the following L [ {L=L[S:]}"},
        {"Z 1\n   ", "{Z=I:1}"},
        // The quoted text runs from ten characters before the position to ten after it.
        {"Prefix0123456789 [#abc 1, #def: 2] tail",
         "error: Did not read : in the following 789 [#abc 1, #def: 2 {Prefix0123456789=D{}}"},
        {"A 1\nB [#x:1, #y:", "error: Did not read ] in the following [#x:1, #y: {A=I:1,B=D{x=I:1,y=S:}}"},
    };
    // In the Prefix case reading stops at index 23, the "1" after "#abc ", so the quote covers
    // indexes 13 to 32, twenty characters. Near either end of a text the quote is simply shorter.
    for (const Case& c : cases) EXPECT_EQ(Read(c.text), c.expected) << c.text;
}

TEST(TextLoaderReadTest, TargetIsNotCleared) {
    Dictionary d;
    d.set("Keep", DicEntry(int32_t{1}));
    d.set("Replace", DicEntry(int32_t{2}));
    // Replace changes from an integer to a string but stays second, and New is added at the end.
    TextLoader::LoadText("Replace x\nNew 3\n", d);
    EXPECT_EQ(Describe(d), "{Keep=I:1,Replace=S:x,New=I:3}");
}

TEST(TextLoaderReadTest, ReadingIsRestartedCleanlyAfterAFailure) {
    Dictionary d;
    // The text ends with both the block W and the dictionary D still open, so the read fails two
    // levels down.
    EXPECT_THROW(TextLoader::LoadText("W_Begin\nD [#a:", d), DataError);
    // The block left open by the failed read must not swallow the next text's lines.
    Dictionary next;
    TextLoader::LoadText("A 1", next);
    // LoadText is called without an object, so leftover state could reach the next call. If it
    // did, A would land in W instead of at the top.
    EXPECT_EQ(Describe(next), "{A=I:1}");
}

TEST(TextLoaderReadTest, DeepNestingFailsInsteadOfExhaustingTheStack) {
    std::string deep = "D ";
    // Exactly 100 levels, all closed again below, must still load: the limit itself is allowed.
    for (int n = 0; n < 100; ++n) deep += "[#a:";
    deep += "1";
    deep += std::string(100, ']');
    Dictionary ok;
    TextLoader::LoadText(deep, ok);
    EXPECT_EQ(ok.at("D").type(), DicEntry::EntryType::DICT);

    std::string tooDeep = "D ";
    // No closing brackets follow, so the depth limit has to stop the read on the way down, before
    // the missing "]" could be noticed.
    for (int n = 0; n < 100000; ++n) tooDeep += "[#a:";
    Dictionary d;
    try {
        TextLoader::LoadText(tooDeep, d);
        FAIL() << "no exception";
    } catch (const DataError& e) {
        // rfind with position 0 matches at the very start or not at all, so this is a prefix test.
        // The quoted text after the prefix is left open.
        EXPECT_EQ(
            std::string(e.what()).rfind("Dictionaries nested deeper than 100 levels in the following ", 0),
            0u)
            << e.what();
    }
}

// f() does not convert. A holds an integer, so asking for a float throws although the value 1
// would fit, and a setting that is read with f() has to be written as 1.0.
TEST(TextLoaderReadTest, FloatReadThroughFOnlyWhenWrittenWithAPoint) {
    Dictionary d;
    TextLoader::LoadText("A 1\nB 1.0", d);
    EXPECT_THROW(
        {
            try {
                d.at("A").f();
            } catch (const DataError& e) {
                EXPECT_STREQ(e.what(), "Got uninitialized float");
                // Rethrown so that EXPECT_THROW still sees the exception after its message has
                // been checked.
                throw;
            }
        },
        DataError);
    EXPECT_EQ(d.at("B").f(), 1.0f);
}

}  // namespace
}  // namespace kx
