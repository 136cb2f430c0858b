/*
 * Pins down the stored text form of progress records: JSON with full stops in place of commas,
 * which the game's text format can hold as a single value. Encoding and decoding must undo each
 * other byte for byte, record order included. A string that cannot be decoded must end in a
 * DataError that names it.
 */
#include "core/ProgressJson.h"

#include <gtest/gtest.h>

#include "core/DataError.h"
#include "core/TextLoader.h"
#include "tests/core/CoreFixture.h"

namespace kx {
namespace {

using P = ProgressJson;
using test::DataErrorOf;

P::Record Mission(int n, bool completed, int32_t time, int32_t score, bool package) {
    return {
        "Mission" + std::to_string(n),
        {{"completed", completed}, {"totalTime", time}, {"totalScore", score}, {"hiddenPackage", package}}};
}

TEST(ProgressJson, EncodesCompactJsonWithFullStopsForCommas) {
    EXPECT_EQ(
        P::Encode({Mission(2, true, 73, 1200, false)}),
        "{\"Mission2\":{\"completed\":true.\"totalTime\":73.\"totalScore\":1200.\"hiddenPackage\":false}}");
    EXPECT_EQ(P::Encode({{"Weapon1", {{"bought", true}, {"ammo", 1}}}, {"Weapon2", {{"bought", false}}}}),
              "{\"Weapon1\":{\"bought\":true.\"ammo\":1}.\"Weapon2\":{\"bought\":false}}");
    EXPECT_EQ(P::Encode({}), "{}");
}

TEST(ProgressJson, RoundTripsByteExactInStoredOrder) {
    const std::vector<std::vector<P::Record>> cases = {
        {Mission(10, true, 300, 99999, true), Mission(3, false, 0, 0, false)},
        {Mission(1, true, -1, std::numeric_limits<int32_t>::max(), false)},
        {{"Weapon0", {{"bought", true}, {"ammo", 7}, {"accuracy", 1}, {"rof", 5}}}},
        {},
    };
    // Comparing the records shows that no value is lost, and encoding them again shows that the
    // order survives: Mission10 stays ahead of Mission3 instead of being sorted.
    for (const auto& records : cases) {
        const std::string text = P::Encode(records);
        EXPECT_EQ(text.find(','), std::string::npos) << text;
        EXPECT_EQ(P::Decode(text, "MissionProgress"), records) << text;
        EXPECT_EQ(P::Encode(P::Decode(text, "MissionProgress")), text);
    }
}

TEST(ProgressJson, StoredStringIsOneBaseValueOfTheTextFormat) {
    const std::string text = P::Encode({Mission(3, true, 12, 34, false), Mission(10, false, 0, 0, true)});
    Dictionary globals;
    // Goes through the real loader, as a line of key, space and encoded text. The whole text has
    // to come back as one string.
    TextLoader::LoadText("MissionProgress " + text + "\n", globals);
    EXPECT_EQ(globals.at("MissionProgress").s(), text);
}

TEST(ProgressJson, DynamicMeansNothingStored) {
    // The word is matched with its capital: "dynamic" is an error in the test below.
    EXPECT_TRUE(P::Decode("Dynamic", "WeaponProgress").empty());
}

TEST(ProgressJson, BadStringsFailNamingTheString) {
    struct Case {
        const char* text;
        const char* message;
    };
    // Decoding turns full stops back into commas before parsing, so "[1.2]" becomes a valid array
    // and fails only for not being an object. The messages quote the text as stored, not as
    // swapped. 4294967296 is 2^32, too large for an int32_t, and is refused rather than cut to 0.
    const Case cases[] = {
        {"dynamic", "MissionProgress: not a JSON text: \"dynamic\""},
        {"", "MissionProgress: not a JSON text: \"\""},
        {"[1.2]", "MissionProgress: not a JSON object: \"[1.2]\""},
        {"{\"Mission1\":3}", "MissionProgress: member \"Mission1\" is not an object"},
        {"{\"Mission1\":{\"totalTime\":\"x\"}}",
         "MissionProgress: Mission1.totalTime is neither a boolean nor an integer"},
        // A float cannot survive the swap: its point comes back as a comma.
        {"{\"Mission1\":{\"totalTime\":1.5}}",
         "MissionProgress: not a JSON text: \"{\"Mission1\":{\"totalTime\":1.5}}\""},
        {"{\"Mission1\":{\"totalTime\":4294967296}}",
         "MissionProgress: Mission1.totalTime is out of the 32-bit range"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DataErrorOf([&] { P::Decode(c.text, "MissionProgress"); }), c.message);
}

// Each kind can be read as the other: true gives 1, and any integer but zero, such as 2, gives
// true.
TEST(ProgressJson, FieldValuesConvertToTheRecordKind) {
    EXPECT_EQ(P::AsInt(P::Value(true)), 1);
    EXPECT_EQ(P::AsInt(P::Value(false)), 0);
    EXPECT_EQ(P::AsInt(P::Value(int32_t(-7))), -7);
    EXPECT_TRUE(P::AsBool(P::Value(int32_t(2))));
    EXPECT_FALSE(P::AsBool(P::Value(int32_t(0))));
    EXPECT_TRUE(P::AsBool(P::Value(true)));
}

}  // namespace
}  // namespace kx
