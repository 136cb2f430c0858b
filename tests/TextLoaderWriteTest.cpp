/*
 * Checks the writing side: ValueText for a single entry and SaveText for the named properties of a
 * dictionary. Small tables pin the exact text, and other tests cover which properties are saved,
 * what is logged and what is refused. The last test joins writer and reader: TreeGenerator builds
 * random trees, each is saved, loaded, compared and saved again. The generator uses the loader
 * itself as a filter, so it yields values that the format can carry.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <string>

#include "core/TextLoader.h"
#include "platform/Log.h"
#include "tests/DicTestUtil.h"

namespace kx {
namespace {

using test::Describe;

// Items keep the order given, which ValueTexts relies on: b listed before a is written as
// [#b:1,#a:[x]]. A repeated key would replace the earlier value.
DicEntry Dict(std::initializer_list<std::pair<const char*, DicEntry>> items) {
    auto d = std::make_shared<Dictionary>();
    for (const auto& [key, value] : items) d->set(key, value);
    return DicEntry(d);
}

// The named parameter is what lets make_shared pass the items on, since it cannot deduce a type
// from a bare braced list.
DicEntry List(std::initializer_list<DicEntry> items) {
    return DicEntry(std::make_shared<DicList>(items));
}

// Floats are written with up to seven significant digits. Plain notation runs from 0.0001 to below
// 1E+07: 9999999 stays plain, 1e7 becomes 1E+07 and 0.00001 becomes 1E-05. Whole numbers get ".0",
// without which 2.0 would read back as the integer 2.
TEST(TextLoaderWriteTest, FloatFormat) {
    struct Case {
        float value;
        const char* text;
    };
    const Case cases[] = {
        {2.0f, "2.0"},
        {0.5f, "0.5"},
        {0.00001f, "1E-05"},
        {12345678.0f, "1.234568E+07"},
        {-0.25f, "-0.25"},
        {1e7f, "1E+07"},
        {1234567.0f, "1234567.0"},
        {9999999.0f, "9999999.0"},
        {123456.7f, "123456.7"},
        {0.0001f, "0.0001"},
        {0.00012345f, "0.00012345"},
        {0.8f, "0.8"},
        {0.1f, "0.1"},
        {1.0f / 3.0f, "0.3333333"},
        {100.0f, "100.0"},
        {0.0f, "0.0"},
        {-0.0f, "-0.0"},
        {-1.5e-7f, "-1.5E-07"},
        {3.4028235e38f, "3.402823E+38"},
        {std::numeric_limits<float>::denorm_min(), "1.401298E-45"},
    };
    for (const Case& c : cases) {
        std::string text = TextLoader::ValueText(DicEntry(c.value));
        EXPECT_EQ(text, c.text) << c.value;
        // Every written float reads back as a FLOAT.
        Dictionary d;
        TextLoader::LoadText("K " + text, d);
        // The kind is checked and not the value, because seven digits can lose precision: 12345678
        // is written as 1.234568E+07 and comes back as 12345680.
        EXPECT_EQ(d.at("K").type(), DicEntry::EntryType::FLOAT) << text;
    }
}

// The reader takes "inf" and "nan" as strings, so a written one would come back as another kind of
// value.
TEST(TextLoaderWriteTest, NonFiniteFloatFails) {
    EXPECT_THROW(TextLoader::ValueText(DicEntry(std::numeric_limits<float>::infinity())), DataError);
    EXPECT_THROW(TextLoader::ValueText(DicEntry(std::nanf(""))), DataError);
}

TEST(TextLoaderWriteTest, ValueTexts) {
    struct Case {
        DicEntry entry;
        const char* text;
    };
    // The smallest integer is spelled as a subtraction because 2147483648 on its own does not fit
    // a 32-bit int.
    const Case cases[] = {
        {DicEntry(true), "true"},
        {DicEntry(false), "false"},
        {DicEntry(int32_t{-2147483647 - 1}), "-2147483648"},
        {DicEntry(int32_t{42}), "42"},
        {DicEntry("two words"), "two words"},
        {DicEntry(""), ""},
        {List({}), "[]"},
        {List({DicEntry("a"), DicEntry(int32_t{1}), DicEntry(1.0f)}), "[a,1,1.0]"},
        {Dict({{"b", DicEntry(int32_t{1})}, {"a", List({DicEntry("x")})}}), "[#b:1,#a:[x]]"},
        {Dict({{"gun", Dict({{"damage", DicEntry(int32_t{10})}})}}), "[#gun:[#damage:10]]"},
    };
    for (const Case& c : cases) EXPECT_EQ(TextLoader::ValueText(c.entry), c.text);
}

TEST(TextLoaderWriteTest, SetBlockIsWrittenInline) {
    Dictionary d;
    TextLoader::LoadText("Weapons_Begin\nAK47 [#damage: 10]\nWeapons_End\n", d);
    // The block form is accepted on input, but the same data leaves as one inline line. Each saved
    // line ends with CR LF.
    EXPECT_EQ(TextLoader::SaveText(d, {"Weapons"}), "Weapons [#AK47:[#damage:10]]\r\n");
}

TEST(TextLoaderWriteTest, SaveListOrderAndSource) {
    Dictionary d;
    // Scene comes before Music in the text but after it in SaveList, so the next check shows that
    // the list decides the order.
    TextLoader::LoadText("SaveList [Music, Scene]\nScene Game\nMusic True\nOther 1\n", d);
    EXPECT_EQ(TextLoader::SaveText(d), "Music true\r\nScene Game\r\n");
    // A list passed in takes precedence over the stored SaveList, which can itself be saved by
    // naming it.
    EXPECT_EQ(TextLoader::SaveText(d, {"Other", "SaveList"}), "Other 1\r\nSaveList [Music,Scene]\r\n");
    // An empty list is not the same as no list: nothing is written, and SaveList is not used in
    // its place.
    EXPECT_EQ(TextLoader::SaveText(d, {}), "");
}

TEST(TextLoaderWriteTest, MissingNameIsLoggedAndSkipped) {
    Dictionary d;
    d.set("A", DicEntry(int32_t{1}));
    // Log's state is shared by the whole process. It is reset here and again before the first
    // assertion, so a failing check cannot leave the level or the capture behind for other tests.
    Log::Reset();
    Log::SetStderrLevel(LogLevel::Error);
    Log::StartCapture();
    ::testing::internal::CaptureStderr();
    // The missing name comes first, so finding A in the result shows that saving carries on after
    // a skipped property.
    std::string text = TextLoader::SaveText(d, {"Missing", "A"});
    ::testing::internal::GetCapturedStderr();
    std::vector<Log::Line> lines = Log::StopCapture();
    Log::Reset();
    EXPECT_EQ(text, "A 1\r\n");
    // ASSERT and not EXPECT, because lines[0] below needs the element to exist.
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].level, LogLevel::Error);
    EXPECT_EQ(lines[0].message,
              "TextLoader::saveText, property Missing was not found in given dictionary! Saving of this "
              "property is "
              "skipped.");
}

TEST(TextLoaderWriteTest, Failures) {
    // A null list selects the overload that looks for SaveList in the dictionary. The result is
    // empty when nothing was thrown, so comparing it with "" tells whether there was a DataError
    // at all.
    auto errorOf = [](const Dictionary& d, const std::vector<std::string>* list) -> std::string {
        try {
            if (list)
                TextLoader::SaveText(d, *list);
            else
                TextLoader::SaveText(d);
        } catch (const DataError& e) {
            return e.what();
        }
        return "";
    };
    Dictionary none;
    none.set("A", DicEntry(int32_t{1}));
    EXPECT_EQ(errorOf(none, nullptr), "TextLoader::saveText, no save list was given or found");

    Dictionary empty;
    // An empty dictionary has no spelling of its own: "[]" reads back as an empty list. The error
    // must also come up when the empty one sits inside another dictionary.
    empty.set("Top", DicEntry(std::make_shared<Dictionary>()));
    empty.set("Nested", Dict({{"inner", DicEntry(std::make_shared<Dictionary>())}}));
    const std::string emptyMessage =
        "Attempted to write an empty dictionary, this is currently not possible.";
    std::vector<std::string> top{"Top"}, nested{"Nested"};
    EXPECT_EQ(errorOf(empty, &top), emptyMessage);
    EXPECT_EQ(errorOf(empty, &nested), emptyMessage);

    // The save list's elements are read with s(): a non-string name is a kind error.
    Dictionary badList;
    TextLoader::LoadText("SaveList [A, 1]\nA 1", badList);
    EXPECT_EQ(errorOf(badList, nullptr), "Got uninitialized string");

    // A dictionary that holds itself fails instead of recursing forever.
    auto cyclic = std::make_shared<Dictionary>();
    cyclic->set("self", DicEntry(cyclic));
    Dictionary holder;
    holder.set("C", DicEntry(cyclic));
    std::vector<std::string> c{"C"};
    EXPECT_NE(errorOf(holder, &c), "");
    cyclic->clear();  // break the cycle so the test does not leak
}

// Random trees of what the format can carry: keys without special characters, strings that are not
// numbers or boolean words and hold no ",", "]", "//", line break or outer white. Nor may a string
// begin with "[" (it would read as a list) or "#" (as the first element, it turns its list into a
// dictionary).
class TreeGenerator {
public:
    // The seed fixes the random number sequence, but how the standard library maps it to a range
    // is its own choice. A failing seed may therefore give a different tree on another platform.
    explicit TreeGenerator(uint32_t seed) : rng_(seed) {}

    Dictionary Top(int entries) {
        Dictionary d;
        // A repeated key replaces the earlier one, so the tree may hold fewer entries than asked
        // for. Key and Value both draw from rng_, and the language leaves open which argument is
        // evaluated first.
        for (int n = 0; n < entries; ++n) d.set(Key(), Value(0));
        return d;
    }

private:
    // Both ends are included.
    int Pick(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng_); }

    std::string Key() {
        static const char chars[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
        std::string key;
        int length = Pick(1, 12);
        // sizeof counts the closing zero: 62 characters make 63, and the last valid index is 61,
        // hence the minus 2.
        for (int n = 0; n < length; ++n) key += chars[Pick(0, sizeof chars - 2)];
        return key;
    }

    std::string String(bool allowEmpty) {
        // There is no "," or "]" in the set, so they need no check below. The last two bytes form
        // one UTF-8 letter but are drawn separately, so a string may hold half of it and must
        // still come through byte for byte.
        static const std::string chars =
            "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789 \t-+.:#/()!'\"[_=\xc3\xa9";
        for (;;) {
            std::string s;
            int length = Pick(allowEmpty ? 0 : 1, 20);
            for (int n = 0; n < length; ++n) s += chars[Pick(0, int(chars.size()) - 1)];
            // Has to come before front() and back(), which need a non-empty string.
            if (s.empty()) return s;
            bool white = s.front() == ' ' || s.front() == '\t' || s.back() == ' ' || s.back() == '\t';
            // "_Begin" is refused as well, because a line that contains it is taken for the start
            // of a block.
            if (white || s.front() == '[' || s.front() == '#' || s.find("//") != std::string::npos ||
                s.find("_Begin") != std::string::npos)
                continue;
            // The reader decides whether the text counts as a string. A draw such as "12" or "1e5"
            // comes back as a number and is drawn again.
            Dictionary probe;
            TextLoader::LoadText("K " + s, probe);
            if (probe.at("K").type() == DicEntry::EntryType::STRING) return s;
        }
    }

    float Float() {
        // Only floats whose 7-digit text reads back to the same float survive the format.
        for (;;) {
            // At most six digits times a power of ten between -12 and 12, so the value stays
            // finite and ValueText does not throw.
            float f = float(Pick(-999999, 999999)) * std::pow(10.0f, float(Pick(-12, 12)));
            std::string text = TextLoader::ValueText(DicEntry(f));
            Dictionary probe;
            TextLoader::LoadText("K " + text, probe);
            if (probe.at("K").f() == f) return f;
        }
    }

    DicEntry Base(bool inList) {
        switch (Pick(0, 3)) {
            case 0:
                return DicEntry(Pick(0, 1) == 1);
            case 1:
                // Uses all 32 random bits, so negative numbers and the extremes of the range can
                // occur.
                return DicEntry(int32_t(rng_()));
            case 2:
                return DicEntry(Float());
            default:
                // A list of one empty string would read back as the empty list.
                return DicEntry(String(!inList));
        }
    }

    DicEntry Value(int depth) {
        // Kinds 0 to 3 are base values, 4 is a list and 5 a dictionary. From depth 4 on just base
        // values are drawn, which ends the recursion and stays far below the reader's limit of 100
        // levels.
        int kind = Pick(0, depth < 4 ? 5 : 3);
        if (kind <= 3) return Base(false);
        if (kind == 4) {
            auto list = std::make_shared<DicList>();
            int n = Pick(0, 6);
            // Lists take base values alone, as the format cannot nest anything inside a list.
            for (int k = 0; k < n; ++k) list->push_back(Base(true));
            return DicEntry(list);
        }
        auto dict = std::make_shared<Dictionary>();
        // Starts at 1 because an empty dictionary cannot be written, while a list may be empty.
        int n = Pick(1, 8);
        for (int k = 0; k < n; ++k) dict->set(Key(), Value(depth + 1));
        return DicEntry(dict);
    }

    std::mt19937 rng_;
};

TEST(TextLoaderWriteTest, RandomTreesRoundTrip) {
    for (uint32_t seed = 1; seed <= 200; ++seed) {
        TreeGenerator generator(seed);
        // Gives 1 to 20 top-level entries: seed 19 asks for 20, and seed 20 for 1 again.
        Dictionary tree = generator.Top(1 + int(seed % 20));
        std::vector<std::string> names;
        // The names are collected in the tree's own order, so the saved text lists the properties
        // as the tree holds them.
        for (const auto& [name, value] : tree) names.push_back(name);
        std::string text = TextLoader::SaveText(tree, names);
        Dictionary back;
        TextLoader::LoadText(text, back);
        // Stops at the first bad seed and prints the text and what was read from it.
        ASSERT_TRUE(test::Equal(tree, back)) << "seed " << seed << "\n" << text << "\n" << Describe(back);
        // Writing what was read gives the same text again.
        EXPECT_EQ(TextLoader::SaveText(back, names), text) << "seed " << seed;
    }
}

}  // namespace
}  // namespace kx
