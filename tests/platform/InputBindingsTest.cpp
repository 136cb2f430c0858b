// The binding table: the shipped file and the errors of a bad one.
#include "platform/input/InputBindings.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace kx {
namespace {

// Takes every key and pad axis from code to name and back, so two codes sharing a name, or a name
// the lookup does not know, would fail here.
TEST(InputBindings, KeyAndPadAxisNamesRoundTrip) {
    // Starts at 1 to leave out the empty key, whose name the lookup refuses. The pad axes below
    // have no such entry and start at 0.
    for (size_t i = 1; i < KeyCodeCount; ++i) {
        const auto key = static_cast<KeyCode>(i);
        EXPECT_EQ(KeyCodeFromName(KeyCodeName(key)), key) << KeyCodeName(key);
    }
    EXPECT_EQ(KeyCodeName(KeyCode::GamepadDpadRight), "GamepadDpadRight");
    EXPECT_FALSE(KeyCodeFromName("None"));  // no binding names the empty key
    for (size_t a = 0; a < GamepadAxisCount; ++a)
        EXPECT_EQ(GamepadAxisFromName(GamepadAxisName(static_cast<GamepadAxis>(a))),
                  static_cast<GamepadAxis>(a));
}

TEST(InputBindings, ShippedTableDefinesEveryNameTheGameReads) {
    // Reads the real file from the source tree, so an edit to the shipped table is tested without
    // a copy to keep in step.
    const InputBindings b = InputBindings::Load(std::string(KORVEX_SOURCE_DIR) + "/data/Input/Bindings.json");
    // A set, because several entries may share one name, such as keys and a pad axis for the same
    // action.
    std::set<std::string> names;
    for (const AxisBinding& a : b.axes) names.insert(a.name);
    // Names must match exactly, spaces and case included. The check goes one way: extra names in
    // the file pass, and a name newly read by the game is covered only once it is added here.
    for (const char* name : {"Horizontal",
                             "Vertical",
                             "Mouse X",
                             "Mouse Y",
                             "Mouse ScrollWheel",
                             "Fire1",
                             "Fire2",
                             "Fire1 Joystick Trigger",
                             "Fire2 Joystick Trigger",
                             "Jump",
                             "Crouch",
                             "Use",
                             "KorvexTime",
                             "LeftAnalogButton",
                             "NextPrimaryWeapon",
                             "PreviousPrimaryWeapon",
                             "D-Pad Horizontal",
                             "Joystick Pause",
                             "Submit",
                             "Cancel"})
        EXPECT_TRUE(names.count(name)) << name;
}

TEST(InputBindings, EntryDefaultsBySource) {
    // Each entry gives only a name and a source. The source decides the defaults: 3 for the
    // sensitivity and gravity of keys, 0.1 for mouse sensitivity, 0.19 for the pad's dead zone.
    const InputBindings b = InputBindings::Parse(R"({"axes": [
        {"name": "K", "positive": ["W"]},
        {"name": "M", "mouseAxis": "Y"},
        {"name": "P", "gamepadAxis": "TriggerLeft"}]})",
                                                 "b.json");
    // Stops the test here on a wrong count, since the lines below index all three entries.
    ASSERT_EQ(b.axes.size(), 3u);
    EXPECT_EQ(b.axes[0].source, AxisSource::Buttons);
    EXPECT_EQ(b.axes[0].positive, std::vector<KeyCode>{KeyCode::W});
    EXPECT_EQ(b.axes[0].sensitivity, 3.0f);
    EXPECT_EQ(b.axes[0].gravity, 3.0f);
    EXPECT_EQ(b.axes[1].source, AxisSource::Mouse);
    EXPECT_EQ(b.axes[1].mouseAxis, MouseAxis::Y);
    EXPECT_FLOAT_EQ(b.axes[1].sensitivity, 0.1f);
    EXPECT_EQ(b.axes[2].source, AxisSource::Gamepad);
    EXPECT_EQ(b.axes[2].gamepadAxis, GamepadAxis::TriggerLeft);
    EXPECT_FLOAT_EQ(b.axes[2].dead, 0.19f);
}

TEST(InputBindings, ErrorsNameTheFileTheEntryAndTheKey) {
    struct Case {
        const char* json;
        // The start of the expected message, not all of it.
        const char* message;
    };
    // Messages go from file to entry index, to the quoted name if there is one, to the key. An
    // entry without a name is told by its index alone. The misspelt "sensitivty" is deliberate: an
    // unknown key is an error, not ignored. A dead zone of 1 is refused as it leaves no travel to
    // rescale. The last row has a good entry first, so its message must say axes[1].
    const std::vector<Case> cases = {
        {"{", "b.json: not valid JSON"},
        {"{}", "b.json: bindings: key 'axes'"},
        {R"({"axes": [{"name": "Jump", "positive": ["Spce"]}]})",
         "b.json: axes[0] (\"Jump\"): key 'positive': unknown key name \"Spce\""},
        {R"({"axes": [{"name": "Jump", "positive": "Space"}]})",
         "b.json: axes[0] (\"Jump\"): key 'positive': expected an array of key names"},
        {R"({"axes": [{"positive": ["Space"]}]})", "b.json: axes[0]: key 'name'"},
        {R"({"axes": [{"name": "X", "mouseAxis": "Z"}]})",
         "b.json: axes[0] (\"X\"): key 'mouseAxis': unknown value \"Z\""},
        {R"({"axes": [{"name": "X", "gamepadAxis": "LeftZ"}]})",
         "b.json: axes[0] (\"X\"): key 'gamepadAxis': unknown pad axis \"LeftZ\""},
        {R"({"axes": [{"name": "X", "gamepadAxis": "LeftX", "dead": 1}]})",
         "b.json: axes[0] (\"X\"): key 'dead': out of range"},
        {R"({"axes": [{"name": "X", "positive": ["W"], "sensitivty": 2}]})",
         "b.json: axes[0] (\"X\"): key 'sensitivty'"},
        {R"({"axes": [{"name": "X", "positive": ["W"], "mouseAxis": "X"}]})",
         "b.json: axes[0] (\"X\"): needs exactly one source"},
        {R"({"axes": [{"name": "X"}]})", "b.json: axes[0] (\"X\"): needs exactly one source"},
        {R"({"axes": [{"name": "X", "positive": ["W"]}, {"name": "Y", "gravity": -1, "negative": ["S"]}]})",
         "b.json: axes[1] (\"Y\"): key 'gravity': out of range"},
    };
    for (const Case& c : cases) {
        try {
            InputBindings::Parse(c.json, "b.json");
            // Reached only if Parse accepted the bad text. It records the failure without leaving
            // the loop, so the remaining cases still run.
            ADD_FAILURE() << "no error for " << c.json;
        } catch (const std::runtime_error& e) {
            // rfind with position 0 can match only at the start, so this is a prefix test, and the
            // message may go on with further detail.
            EXPECT_EQ(std::string(e.what()).rfind(c.message, 0), 0u) << e.what();
        }
    }
    // A file that cannot be opened throws as well, rather than giving an empty table.
    EXPECT_THROW(InputBindings::Load("/nonexistent/b.json"), std::runtime_error);
}

}  // namespace
}  // namespace kx
