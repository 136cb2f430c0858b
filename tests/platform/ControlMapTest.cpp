// Rebinding: the slots of a table, binding with swaps inside a group, the player's file over an
// updated table, and what the next frame gives a waiting slot.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/input/ControlMap.h"

namespace kx {
namespace {

// Horizontal and Mouse X each appear twice, so a name alone does not tell slots apart; ids add a
// direction and a device to it. Jump and Submit share GamepadA, and Submit sits in the group
// "menu", which is what the tests of swapping inside a group rely on.
constexpr const char* kTable = R"({"axes": [
    {"name": "Horizontal", "negative": ["A", "LeftArrow"], "positive": ["D", "RightArrow"]},
    {"name": "Horizontal", "gamepadAxis": "LeftX"},
    {"name": "Mouse X", "mouseAxis": "X", "sensitivity": 0.1},
    {"name": "Mouse X", "gamepadAxis": "RightX"},
    {"name": "Jump", "positive": ["Space", "GamepadA"]},
    {"name": "Fire1", "positive": ["LeftControl", "Mouse0"]},
    {"name": "Submit", "positive": ["Return", "GamepadA"], "group": "menu"}
]})";

// Each call parses the table afresh, so what one test or case binds cannot reach the next.
ControlMap Map(const char* table = kTable) {
    return ControlMap(InputBindings::Parse(table, "Bindings.json"));
}

// Joins the names of a slot's choices with spaces, in the slot's order: "Horizontal-keys" gives "A
// LeftArrow". The result of Find is dereferenced unchecked, so the id must name a slot of this
// map.
std::string Keys(const ControlMap& m, const std::string& id) {
    std::string out;
    for (const ControlChoice& c : m.Choices(*m.Find(id))) {
        if (!out.empty()) out += ' ';
        out += c.Name();
    }
    return out;
}

// A choice holds a key or a pad axis, with the other half left empty. Pad axes are written out in
// the tests as {std::nullopt, axis}.
ControlChoice Key(KeyCode k) {
    return {k, std::nullopt};
}

TEST(ControlMapTest, EachEntryGivesASlotPerDirectionAndDevice) {
    const ControlMap m = Map();
    std::vector<std::string> ids;
    for (const ControlSlot& s : m.slots()) ids.push_back(s.id);
    // The order is part of the check: slots follow the table, with plus before minus and keys
    // before pad. Jump's one list splits by device, Space into "Jump+keys" and GamepadA into
    // "Jump+pad". The entry with a mouseAxis gives no slot; its sensitivity and inversion are set
    // through SetMouse instead.
    EXPECT_EQ(ids,
              (std::vector<std::string>{"Horizontal+keys", "Horizontal-keys", "Horizontal~pad", "Mouse X~pad",
                                        "Jump+keys", "Jump+pad", "Fire1+keys", "Submit+keys", "Submit+pad"}));
    EXPECT_EQ(Keys(m, "Horizontal-keys"), "A LeftArrow");
    EXPECT_EQ(Keys(m, "Fire1+keys"), "LeftControl Mouse0");
    EXPECT_EQ(Keys(m, "Jump+pad"), "GamepadA");
}

TEST(ControlMapTest, BindingSwapsOrTakesAwayInsideTheGroupOnly) {
    struct Case {
        const char* slot;
        ControlChoice choice;
        bool ok;
        const char* swapped;
        std::vector<std::pair<const char*, const char*>> after;  // slot, its keys
    };
    // Each row gives the slot, the new choice, whether Bind accepts it, the id of the slot it
    // swapped with, and the keys expected afterwards. The swapped id stays empty when a key is
    // merely taken away, so a caller learns of a swap but not of a removal from that field.
    const std::vector<Case> cases = {
        // A free key: the first key changes, the others stay.
        {"Horizontal-keys", Key(KeyCode::Q), true, "", {{"Horizontal-keys", "Q LeftArrow"}}},
        // Another slot's first key: the two swap.
        {"Jump+keys",
         Key(KeyCode::D),
         true,
         "Horizontal+keys",
         {{"Jump+keys", "D"}, {"Horizontal+keys", "Space RightArrow"}}},
        // Another slot's second key: taken away from it, its first stays.
        {"Jump+keys",
         Key(KeyCode::RightArrow),
         true,
         "",
         {{"Jump+keys", "RightArrow"}, {"Horizontal+keys", "D"}}},
        // The menu's Return is of another group: both keep it.
        {"Jump+keys", Key(KeyCode::Return), true, "", {{"Jump+keys", "Return"}, {"Submit+keys", "Return"}}},
        // A mouse button is a key of the keyboard-and-mouse slots.
        {"Jump+keys",
         Key(KeyCode::Mouse0),
         true,
         "",
         {{"Jump+keys", "Mouse0"}, {"Fire1+keys", "LeftControl"}}},
        // The wrong device is refused and nothing moves.
        {"Jump+pad", Key(KeyCode::Space), false, "", {{"Jump+pad", "GamepadA"}, {"Jump+keys", "Space"}}},
        {"Jump+keys", Key(KeyCode::GamepadB), false, "", {{"Jump+keys", "Space"}}},
        {"Horizontal~pad", Key(KeyCode::GamepadB), false, "", {{"Horizontal~pad", "LeftX"}}},
        // Pad axes swap like keys.
        {"Horizontal~pad",
         {std::nullopt, GamepadAxis::RightX},
         true,
         "Mouse X~pad",
         {{"Horizontal~pad", "RightX"}, {"Mouse X~pad", "LeftX"}}},
        // Its own key again: nothing changes.
        {"Jump+keys", Key(KeyCode::Space), true, "", {{"Jump+keys", "Space"}}},
    };
    // Every row starts from the table's own bindings, so the rows do not depend on their order.
    for (const Case& c : cases) {
        ControlMap m = Map();
        const ControlMap::BindResult r = m.Bind(c.slot, c.choice);
        EXPECT_EQ(r.ok, c.ok) << c.slot << " <- " << c.choice.Name() << ": " << r.error;
        EXPECT_EQ(r.swapped, c.swapped) << c.slot << " <- " << c.choice.Name();
        // The other slot is checked as well as the bound one, since a swap or a removal changes
        // both.
        for (const auto& [slot, keys] : c.after)
            EXPECT_EQ(Keys(m, slot), keys) << c.slot << " <- " << c.choice.Name() << ", then " << slot;
    }
}

TEST(ControlMapTest, TheBindingsReadTheNewKeyAndResetBringsBackTheTable) {
    ControlMap m = Map();
    ASSERT_TRUE(m.Bind("Jump+keys", Key(KeyCode::J)).ok);
    m.SetMouse("Mouse X", 0.25f, true);
    // Index 4 is Jump, the fifth entry of the table. Its positive list holds keys and pad buttons
    // together, so binding the keys slot must replace Space and leave GamepadA in place behind it.
    const AxisBinding& jump = m.bindings().axes[4];
    EXPECT_EQ(jump.positive, (std::vector<KeyCode>{KeyCode::J, KeyCode::GamepadA}));
    EXPECT_FLOAT_EQ(m.MouseSensitivity("Mouse X"), 0.25f);
    EXPECT_TRUE(m.MouseInverted("Mouse X"));
    // The reset must undo both kinds of change made above, the bound key and the mouse settings;
    // 0.1 is the sensitivity written in the table.
    m.ResetToDefaults();
    EXPECT_EQ(Keys(m, "Jump+keys"), "Space");
    EXPECT_FLOAT_EQ(m.MouseSensitivity("Mouse X"), 0.1f);
    EXPECT_FALSE(m.MouseInverted("Mouse X"));
}

TEST(ControlMapTest, TheSavedFileHoldsOnlyChangesAndReadsBackAsItWas) {
    ControlMap m = Map();
    EXPECT_EQ(m.Save().find("Jump"), std::string::npos) << "nothing changed, nothing saved";
    // One call changes two slots: Jump takes D, and Horizontal+keys becomes "Space RightArrow".
    // Both must be in the saved text, or loading it would not give the same map.
    ASSERT_TRUE(m.Bind("Jump+keys", Key(KeyCode::D)).ok);  // swaps with Horizontal+keys
    // No slot of the table holds RightY, so this is a plain change without a swap.
    ASSERT_TRUE(m.Bind("Horizontal~pad", {std::nullopt, GamepadAxis::RightY}).ok);
    m.SetMouse("Mouse X", 0.3f, true);
    const std::string saved = m.Save();
    ControlMap again = Map();
    EXPECT_TRUE(again.Load(saved, "controls.json").empty());
    // Saving the loaded map must give the same text, so nothing is lost or added on the way
    // through the file.
    EXPECT_EQ(again.Save(), saved);
    // Jump+pad was never bound; it is here to show that loading leaves an unchanged slot at its
    // default.
    for (const char* id : {"Jump+keys", "Horizontal+keys", "Horizontal~pad", "Jump+pad"})
        EXPECT_EQ(Keys(again, id), Keys(m, id)) << id;
    EXPECT_TRUE(again.MouseInverted("Mouse X"));
    EXPECT_EQ(saved.find("Submit"), std::string::npos);
}

TEST(ControlMapTest, AnUpdatedTableKeepsThePlayersChoicesDropsWhatWentAndDefaultsWhatCame) {
    // The file was written with an older table that had Crouch and no Dash.
    const std::string file = R"({"controls": {"Jump+keys": ["J"], "Crouch+keys": ["C"]},
                                 "mouse": {"Mouse X": {"sensitivity": 0.2, "invert": true},
                                           "Mouse Z": {"sensitivity": 1, "invert": false}}})";
    const char* newer = R"({"axes": [
        {"name": "Jump", "positive": ["Space"]},
        {"name": "Dash", "positive": ["LeftShift"]},
        {"name": "Mouse X", "mouseAxis": "X", "sensitivity": 0.1}]})";
    // The map is built from the newer table first and the file is laid over it, so the table
    // decides which controls exist.
    ControlMap m = Map(newer);
    const std::vector<std::string> warnings = m.Load(file, "controls.json");
    // Warnings are compared in order, controls before mouse axes. An entry that is gone costs one
    // warning and does not stop the rest from loading.
    EXPECT_EQ(warnings, (std::vector<std::string>{
                            "controls.json: the control \"Crouch+keys\" is no longer in the game; dropped",
                            "controls.json: the mouse axis \"Mouse Z\" is no longer in the game; dropped"}));
    EXPECT_EQ(Keys(m, "Jump+keys"), "J");
    // The file says nothing of Dash, so it keeps the key from the table.
    EXPECT_EQ(Keys(m, "Dash+keys"), "LeftShift");
    EXPECT_TRUE(m.MouseInverted("Mouse X"));
}

TEST(ControlMapTest, ADamagedFileOrEntryFallsBackToTheDefaultsWithAWarning) {
    struct Case {
        const char* text;
        std::vector<std::string> warnings;
        const char* jump;  // Jump+keys after loading
    };
    // The first three rows are damaged as a whole: JSON cut short, a root that is no object, and
    // controls that are no object. The next three have a sound file with one bad entry, and the
    // warning names that control. The last is an empty object, which is valid and gives no
    // warning.
    const std::vector<Case> cases = {
        {"{\"controls\": {\"Jump+keys\": [\"J\"",
         {"c is damaged (not the controls file's JSON): using the default controls"},
         "Space"},
        {"[1, 2]", {"c is damaged (not the controls file's JSON): using the default controls"}, "Space"},
        {"{\"controls\": 3}",
         {"c is damaged (not the controls file's JSON): using the default controls"},
         "Space"},
        {"{\"controls\": {\"Jump+keys\": [\"NoSuchKey\"]}}",
         {"c: control \"Jump+keys\": \"NoSuchKey\" is not a key or mouse button; keeping the default"},
         "Space"},
        {"{\"controls\": {\"Jump+keys\": [\"GamepadB\"], \"Fire1+keys\": [\"F\"]}}",
         {"c: control \"Jump+keys\": \"GamepadB\" is not a key or mouse button; keeping the default"},
         "Space"},
        {"{\"controls\": {\"Horizontal~pad\": \"Sideways\"}}",
         {"c: control \"Horizontal~pad\": expected a pad axis name; keeping the default"},
         "Space"},
        {"{}", {}, "Space"},
    };
    for (const Case& c : cases) {
        ControlMap m = Map();
        // With K bound beforehand, finding Space afterwards proves that Load dropped the earlier
        // binding, even when the text was damaged or empty. Without this line an untouched map
        // would pass too.
        ASSERT_TRUE(m.Bind("Jump+keys", Key(KeyCode::K)).ok);  // loading starts from the defaults
        EXPECT_EQ(m.Load(c.text, "c"), c.warnings) << c.text;
        EXPECT_EQ(Keys(m, "Jump+keys"), c.jump) << c.text;
    }
    ControlMap m = Map();
    m.Load("{\"controls\": {\"Jump+keys\": [\"GamepadB\"], \"Fire1+keys\": [\"F\"]}}", "c");
    EXPECT_EQ(Keys(m, "Fire1+keys"), "F") << "a bad entry does not spoil the good ones";
}

TEST(ControlMapTest, AWaitingSlotTakesTheNextInputOfItsDeviceAndEscapeCancels) {
    const ControlMap m = Map();
    const ControlSlot& keys = *m.Find("Jump+keys");
    const ControlSlot& pad = *m.Find("Jump+pad");
    const ControlSlot& axis = *m.Find("Horizontal~pad");
    using K = ControlCapture::Kind;
    // The same frame is used for several steps and its keys stay down, so each step below adds to
    // those before it.
    FrameInput f;
    EXPECT_EQ(CaptureControl(f, keys).kind, K::Waiting);
    f.down.set(size_t(KeyCode::GamepadX));
    EXPECT_EQ(CaptureControl(f, keys).kind, K::Waiting) << "a pad button does not bind a key slot";
    ControlCapture c = CaptureControl(f, pad);
    EXPECT_EQ(c.kind, K::Chosen);
    EXPECT_EQ(c.choice.Name(), "GamepadX");
    // GamepadX is still down, yet the keys slot passes over it and takes the mouse button.
    f.down.set(size_t(KeyCode::Mouse1));
    EXPECT_EQ(CaptureControl(f, keys).choice.Name(), "Mouse1");
    // Escape wins over the Mouse1 and GamepadX still held, and it cancels a pad slot too, although
    // it is a keyboard key.
    f.down.set(size_t(KeyCode::Escape));
    EXPECT_EQ(CaptureControl(f, keys).kind, K::Cancelled);
    EXPECT_EQ(CaptureControl(f, pad).kind, K::Cancelled);
    FrameInput sticks;
    sticks.padAxes[size_t(GamepadAxis::LeftY)] = 0.4f;  // resting hands: not a choice
    EXPECT_EQ(CaptureControl(sticks, axis).kind, K::Waiting);
    // LeftY stays at 0.4 and is passed over again. The push is negative, so it is the size of the
    // deflection that counts, and the choice names the axis without its sign.
    sticks.padAxes[size_t(GamepadAxis::RightY)] = -0.9f;
    c = CaptureControl(sticks, axis);
    EXPECT_EQ(c.kind, K::Chosen);
    EXPECT_EQ(c.choice.Name(), "RightY");
}

}  // namespace
}  // namespace kx
