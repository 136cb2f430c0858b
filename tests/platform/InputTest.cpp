// Named axes and buttons from the binding table, key edges, virtual inputs and hot-plug.
#include "platform/Input.h"

#include <gtest/gtest.h>

#include <vector>

#include "tests/platform/InputFixture.h"

namespace kx {
namespace {

using test::InputTest;

constexpr const char* kHorizontal =
    R"({"name": "Horizontal", "negative": ["A"], "positive": ["D"], "gravity": 2, "sensitivity": 4, "snap": SNAP})";

std::string HorizontalBinding(bool snap) {
    std::string s = kHorizontal;
    s.replace(s.find("SNAP"), 4, snap ? "true" : "false");
    return s;
}

TEST_F(InputTest, HeldKeyRampsBySensitivityAndReturnsByGravity) {
    struct Step {
        bool a, d;
        float value, raw;
    };
    // dt 0.1: sensitivity 4 moves 0.4 a frame towards the held side, gravity 2 moves 0.2 back to 0.
    const std::vector<Step> steps = {
        {false, true, 0.4f, 1},  {false, true, 0.8f, 1},   {false, true, 1.0f, 1},  // capped at 1
        {false, false, 0.8f, 0}, {false, false, 0.6f, 0},                           // gravity
        {true, true, 0.4f, 0},                                                      // both: target 0
        {true, false, 0.0f, -1}, {true, false, -0.4f, -1},                          // no snap: ramps through
    };
    Bind(HorizontalBinding(false));
    for (size_t i = 0; i < steps.size(); ++i) {
        Dev().OnKey(KeyCode::A, steps[i].a);
        Dev().OnKey(KeyCode::D, steps[i].d);
        Frame();
        EXPECT_NEAR(Input::GetAxis("Horizontal"), steps[i].value, 1e-5f) << "step " << i;
        EXPECT_EQ(Input::GetAxisRaw("Horizontal"), steps[i].raw) << "step " << i;
    }
}

TEST_F(InputTest, SnapStartsFromZeroWhenTheOppositeKeyIsPressed) {
    for (bool snap : {false, true}) {
        Input::Reset();
        World::Reset();
        Input::Install();
        Bind(HorizontalBinding(snap));
        Dev().OnKey(KeyCode::D, true);
        Frame(), Frame(), Frame();
        ASSERT_FLOAT_EQ(Input::GetAxis("Horizontal"), 1.0f);
        Dev().OnKey(KeyCode::D, false);
        Dev().OnKey(KeyCode::A, true);
        Frame();
        EXPECT_NEAR(Input::GetAxis("Horizontal"), snap ? -0.4f : 0.6f, 1e-5f) << "snap " << snap;
    }
}

TEST_F(InputTest, PadAxisDeadZoneRescalesAndInverts) {
    struct Case {
        float pad;
        bool invert;
        float expected;
        bool held;
    };
    const std::vector<Case> cases = {
        {0.0f, false, 0.0f, false}, {0.2f, false, 0.0f, false},  // inside the dead zone 0.2
        {0.6f, false, 0.5f, true},  {1.0f, false, 1.0f, true},  {-0.6f, false, -0.5f, true},
        {0.6f, true, -0.5f, true},  {-1.0f, true, 1.0f, true},
    };
    for (const Case& c : cases) {
        Bind(std::string(R"({"name": "Vertical", "gamepadAxis": "LeftY", "dead": 0.2, "invert": )") +
             (c.invert ? "true" : "false") + "}");
        Dev().OnControllerAdded(7);
        Dev().OnControllerAxis(7, GamepadAxis::LeftY, c.pad);
        Frame();
        EXPECT_NEAR(Input::GetAxis("Vertical"), c.expected, 1e-6f) << c.pad << " invert " << c.invert;
        EXPECT_NEAR(Input::GetAxisRaw("Vertical"), c.expected, 1e-6f);
        EXPECT_EQ(Input::GetButton("Vertical"), c.held) << c.pad;
    }
}

TEST_F(InputTest, NameReadsTheEntryFarthestFromRest) {
    Bind(HorizontalBinding(true) + R"(, {"name": "Horizontal", "gamepadAxis": "LeftX", "dead": 0})");
    Dev().OnControllerAdded(1);
    Dev().OnControllerAxis(1, GamepadAxis::LeftX, -0.7f);
    Dev().OnKey(KeyCode::D, true);
    Frame();  // keys at 0.4, pad at -0.7
    EXPECT_NEAR(Input::GetAxis("Horizontal"), -0.7f, 1e-6f);
    EXPECT_EQ(Input::GetAxisRaw("Horizontal"), 1.0f);  // the keys' raw 1 is farther than -0.7
    Frame(), Frame();
    EXPECT_FLOAT_EQ(Input::GetAxis("Horizontal"), 1.0f);
}

TEST_F(InputTest, MouseAxesScaleTheFrameMotion) {
    Bind(R"({"name": "Mouse X", "mouseAxis": "X", "sensitivity": 0.1},
            {"name": "Mouse Y", "mouseAxis": "Y", "sensitivity": 0.1, "invert": true},
            {"name": "Mouse ScrollWheel", "mouseAxis": "Wheel", "sensitivity": 0.1})");
    Dev().OnMouseMove({10, 10}, {6, 2});
    Dev().OnMouseMove({14, 13}, {4, 3});
    Dev().OnMouseWheel({0, -1});
    Frame();
    EXPECT_FLOAT_EQ(Input::GetAxis("Mouse X"), 1.0f);
    EXPECT_FLOAT_EQ(Input::GetAxis("Mouse Y"), -0.5f);
    EXPECT_FLOAT_EQ(Input::GetAxis("Mouse ScrollWheel"), -0.1f);
    EXPECT_EQ(Input::MousePosition(), Vec2(14, 13));
    EXPECT_EQ(Input::MouseDelta(), Vec2(10, 5));
    Frame();  // no motion: no axis, no delta; the position stays
    EXPECT_EQ(Input::GetAxis("Mouse X"), 0.0f);
    EXPECT_EQ(Input::GetAxis("Mouse ScrollWheel"), 0.0f);
    EXPECT_EQ(Input::MouseDelta(), Vec2(0, 0));
    EXPECT_EQ(Input::MousePosition(), Vec2(14, 13));
}

struct Edges {
    bool held, down, up;
    bool operator==(const Edges&) const = default;
};
std::ostream& operator<<(std::ostream& o, const Edges& e) {
    return o << "{held " << e.held << " down " << e.down << " up " << e.up << "}";
}
Edges Button(const char* name) {
    return {Input::GetButton(name), Input::GetButtonDown(name), Input::GetButtonUp(name)};
}
Edges Key(KeyCode k) {
    return {Input::GetKey(k), Input::GetKeyDown(k), Input::GetKeyUp(k)};
}

TEST_F(InputTest, ButtonEdgesLastExactlyOneFrame) {
    Bind(R"({"name": "Jump", "positive": ["Space", "GamepadA"]})");
    Dev().OnControllerAdded(0);
    Frame();
    EXPECT_EQ(Button("Jump"), (Edges{false, false, false}));
    Dev().OnKey(KeyCode::Space, true);
    Frame();
    EXPECT_EQ(Button("Jump"), (Edges{true, true, false}));
    EXPECT_EQ(Key(KeyCode::Space), (Edges{true, true, false}));
    Frame();
    EXPECT_EQ(Button("Jump"), (Edges{true, false, false}));
    EXPECT_EQ(Key(KeyCode::Space), (Edges{true, false, false}));
    // A second source of the same name going down while the first is held is no new press.
    Dev().OnControllerButton(0, KeyCode::GamepadA, true);
    Frame();
    EXPECT_EQ(Button("Jump"), (Edges{true, false, false}));
    EXPECT_EQ(Key(KeyCode::GamepadA), (Edges{true, true, false}));
    Dev().OnKey(KeyCode::Space, false);
    Frame();
    EXPECT_EQ(Button("Jump"), (Edges{true, false, false}));
    Dev().OnControllerButton(0, KeyCode::GamepadA, false);
    Frame();
    EXPECT_EQ(Button("Jump"), (Edges{false, false, true}));
    Frame();
    EXPECT_EQ(Button("Jump"), (Edges{false, false, false}));
}

TEST_F(InputTest, PressAndReleaseBetweenFramesIsATapOfOneFrame) {
    Bind(R"({"name": "Use", "positive": ["E"]})");
    Dev().OnKey(KeyCode::E, true);
    Dev().OnKey(KeyCode::E, false);
    Frame();
    EXPECT_EQ(Button("Use"), (Edges{false, true, true}));
    EXPECT_EQ(Key(KeyCode::E), (Edges{false, true, true}));
    Frame();
    EXPECT_EQ(Button("Use"), (Edges{false, false, false}));
    // Released and pressed again between two frames: held throughout, no edge.
    Dev().OnKey(KeyCode::E, true);
    Frame();
    Dev().OnKey(KeyCode::E, false);
    Dev().OnKey(KeyCode::E, true);
    Frame();
    EXPECT_EQ(Key(KeyCode::E), (Edges{true, false, false}));
}

// Every key follows the edge rule from what it did since the last frame, keys far apart in the table
// alike (the devices latch all keys at once).
TEST_F(InputTest, EveryKeyLatchesByWhatItDidBetweenFrames) {
    struct Case {
        KeyCode key;
        bool heldBefore;
        std::vector<bool> events;  // down (true) or up, in order, since the last frame
        Edges now;
    };
    const std::vector<Case> cases = {
        {KeyCode::A, false, {}, {false, false, false}},
        {KeyCode::Space, false, {true}, {true, true, false}},
        {KeyCode::E, false, {true, false}, {false, true, true}},  // a tap
        {KeyCode::GamepadA, true, {}, {true, false, false}},
        {KeyCode::Return, true, {false}, {false, false, true}},
        {KeyCode::GamepadDpadRight, true, {false, true}, {true, false, false}},  // no edge
        {KeyCode::Mouse0, true, {false, true, false}, {false, false, true}},
    };
    for (const Case& c : cases)
        if (c.heldBefore) Dev().OnKey(c.key, true);
    Frame();
    for (const Case& c : cases)
        for (bool down : c.events) Dev().OnKey(c.key, down);
    Frame();
    for (const Case& c : cases) EXPECT_EQ(Key(c.key), c.now) << KeyCodeName(c.key);
}

TEST_F(InputTest, KeysTextAndAnyKey) {
    Bind("");
    Dev().OnKey(KeyCode::Alpha0, true);
    Dev().OnText("ab");
    Dev().OnKey(KeyCode::Return, true);
    Frame();
    EXPECT_TRUE(Input::AnyKey());
    EXPECT_TRUE(Input::AnyKeyDown());
    EXPECT_EQ(Input::InputString(), "ab\n");
    Frame();
    EXPECT_TRUE(Input::AnyKey());
    EXPECT_FALSE(Input::AnyKeyDown());
    EXPECT_EQ(Input::InputString(), "");
    Dev().OnKey(KeyCode::Alpha0, false);
    Dev().OnKey(KeyCode::Return, false);
    Frame();
    EXPECT_EQ(Key(KeyCode::Alpha0), (Edges{false, false, true}));
    EXPECT_FALSE(Input::AnyKey());
    Dev().OnMouseButton(1, true);
    Frame();
    EXPECT_TRUE(Input::GetMouseButtonDown(1));
    EXPECT_TRUE(Input::GetKey(KeyCode::Mouse1));
    EXPECT_TRUE(Input::AnyKey());
}

TEST_F(InputTest, VirtualButtonsCountFromTheNextInputPhase) {
    Bind(R"({"name": "Fire1", "positive": ["Mouse0"]})");
    Frame();
    Input::PressVirtualButton("Fire1");  // during a frame, from an on-screen button
    EXPECT_FALSE(Input::GetButton("Fire1"));
    Frame();
    EXPECT_EQ(Button("Fire1"), (Edges{true, true, false}));
    Frame();
    EXPECT_EQ(Button("Fire1"), (Edges{true, false, false}));
    Input::ReleaseVirtualButton("Fire1");
    Frame();
    EXPECT_EQ(Button("Fire1"), (Edges{false, false, true}));
    // A name only the on-screen controls know; pressed and released in one frame it is a press of one frame.
    Input::PressVirtualButton("Use");
    Input::ReleaseVirtualButton("Use");
    Frame();
    EXPECT_EQ(Button("Use"), (Edges{false, true, true}));
    Frame();
    EXPECT_EQ(Button("Use"), (Edges{false, false, false}));
    // Unregistering a held button releases it.
    Input::PressVirtualButton("Use");
    Frame();
    Input::UnregisterVirtualButton("Use");
    Frame();
    EXPECT_EQ(Button("Use"), (Edges{false, false, true}));
    EXPECT_FALSE(Input::HasVirtualButton("Use"));
}

TEST_F(InputTest, VirtualAxesAreReadAsSetAndCombineWithTheDevices) {
    Bind(HorizontalBinding(true));
    Input::RegisterVirtualAxis("Horizontal");
    EXPECT_TRUE(Input::HasVirtualAxis("Horizontal"));
    Input::SetVirtualAxis("Horizontal", -0.25f);
    EXPECT_FLOAT_EQ(Input::GetAxis("Horizontal"), -0.25f);  // no wait for the next frame
    EXPECT_FLOAT_EQ(Input::GetAxisRaw("Horizontal"), -0.25f);
    Frame();
    EXPECT_TRUE(Input::GetButton("Horizontal"));  // a stick away from home counts as held
    Dev().OnKey(KeyCode::D, true);
    Frame();  // keys 0.4 beat the stick
    EXPECT_NEAR(Input::GetAxis("Horizontal"), 0.4f, 1e-6f);
    Dev().OnKey(KeyCode::D, false);
    Input::SetVirtualAxis("Horizontal", 0.0f);
    Frame(), Frame();
    EXPECT_FALSE(Input::GetButton("Horizontal"));
    Input::SetVirtualAxis("Mouse X", 0.5f);  // registers a name the table lacks
    EXPECT_FLOAT_EQ(Input::GetAxis("Mouse X"), 0.5f);
    Input::UnregisterVirtualAxis("Mouse X");
    EXPECT_EQ(Input::GetAxis("Mouse X"), 0.0f);
    EXPECT_FALSE(Input::HasVirtualAxis("Mouse X"));
}

TEST_F(InputTest, UnknownNameReadsZeroAndLogsOnce) {
    Bind(HorizontalBinding(true));
    Log::StartCapture();
    EXPECT_EQ(Input::GetAxis("Horizonta"), 0.0f);
    EXPECT_FALSE(Input::GetButtonDown("Horizonta"));
    const std::vector<Log::Line> lines = Log::StopCapture();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].level, LogLevel::Error);
    EXPECT_NE(lines[0].message.find("\"Horizonta\""), std::string::npos);
    EXPECT_NE(lines[0].message.find("test.json"), std::string::npos);
}

TEST_F(InputTest, ControllersHotPlug) {
    Bind(R"({"name": "Jump", "positive": ["GamepadA"]})");
    std::vector<int> changes;
    Input::SetControllersChanged([&](int n) { changes.push_back(n); });
    Dev().OnControllerAdded(3);
    Dev().OnControllerAdded(5);
    Dev().OnControllerAdded(5);  // SDL may announce a pad twice
    Frame();
    EXPECT_EQ(Input::ControllerCount(), 2);
    Dev().OnControllerButton(5, KeyCode::GamepadA, true);
    Dev().OnControllerAxis(5, GamepadAxis::LeftX, 0.5f);
    Frame();
    EXPECT_TRUE(Input::GetButton("Jump"));
    Frame();
    EXPECT_EQ(changes, (std::vector<int>{2}));  // only when the count changes
    // Unplugged with the button held: released, and its axes rest.
    Dev().OnControllerRemoved(5);
    Frame();
    EXPECT_EQ(Input::ControllerCount(), 1);
    EXPECT_EQ(Button("Jump"), (Edges{false, false, true}));
    EXPECT_EQ(Input::Frame().padAxes[0], 0.0f);
    Dev().OnControllerRemoved(3);
    Dev().OnControllerButton(3, KeyCode::GamepadA, true);  // a late event of a gone pad
    Frame();
    EXPECT_EQ(changes, (std::vector<int>{2, 1, 0}));
    EXPECT_FALSE(Input::GetKey(KeyCode::GamepadA));
}

TEST_F(InputTest, MouseAsTouchGivesOneTouchThroughItsPhases) {
    Bind("");
    Input::SetMouseAsTouch(true);
    Dev().OnMouseMove({100, 50}, {0, 0});
    Dev().OnMouseButton(0, true);
    Frame();
    ASSERT_EQ(Input::TouchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0), (Touch{0, TouchPhase::Began, {100, 50}, {0, 0}}));
    EXPECT_FALSE(Input::GetMouseButton(0));  // on a phone there is no mouse button
    Dev().OnMouseMove({110, 45}, {10, -5});
    Dev().OnMouseMove({120, 40}, {10, -5});
    Frame();
    EXPECT_EQ(Input::GetTouch(0), (Touch{0, TouchPhase::Moved, {120, 40}, {20, -10}}));
    Frame();
    EXPECT_EQ(Input::GetTouch(0), (Touch{0, TouchPhase::Stationary, {120, 40}, {0, 0}}));
    // A second finger (a real touch screen) takes the next free id.
    Dev().OnTouch(9, 1, TouchEvent::Down, {500, 300});
    Dev().OnMouseButton(0, false);
    Frame();
    ASSERT_EQ(Input::TouchCount(), 2);
    EXPECT_EQ(Input::GetTouch(0), (Touch{0, TouchPhase::Ended, {120, 40}, {0, 0}}));
    EXPECT_EQ(Input::GetTouch(1), (Touch{1, TouchPhase::Began, {500, 300}, {0, 0}}));
    Frame();
    ASSERT_EQ(Input::TouchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).fingerId, 1);
    // A click within one frame begins this frame and ends the next; its id 0 is free again.
    Dev().OnMouseButton(0, true);
    Dev().OnMouseButton(0, false);
    Frame();
    ASSERT_EQ(Input::TouchCount(), 2);
    EXPECT_EQ(Input::GetTouch(1), (Touch{0, TouchPhase::Began, {120, 40}, {0, 0}}));
    Frame();
    EXPECT_EQ(Input::GetTouch(1).phase, TouchPhase::Ended);
    // Focus lost: fingers are canceled.
    Dev().ReleaseAll();
    Frame();
    ASSERT_EQ(Input::TouchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Canceled);
    Frame();
    EXPECT_EQ(Input::TouchCount(), 0);
    EXPECT_THROW(Input::GetTouch(0), std::out_of_range);
}

TEST_F(InputTest, WithoutTouchModeTheMouseIsNoTouch) {
    Bind("");
    Dev().OnMouseButton(0, true);
    Frame();
    EXPECT_EQ(Input::TouchCount(), 0);
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
}

TEST_F(InputTest, ResetClearsEverything) {
    Bind(HorizontalBinding(true));
    Dev().OnKey(KeyCode::D, true);
    Input::PressVirtualButton("Jump");
    Input::SetCursorLocked(true);
    Frame();
    Input::Reset();
    EXPECT_FALSE(Input::HasName("Horizontal"));
    EXPECT_FALSE(Input::HasVirtualButton("Jump"));
    EXPECT_FALSE(Input::CursorLocked());
    EXPECT_FALSE(Input::GetKey(KeyCode::D));
    Frame();  // the hook went with the reset
    EXPECT_FALSE(Input::GetKey(KeyCode::D));
}

}  // namespace
}  // namespace kx

namespace kx {
namespace {

// A name resolved once reads what the name itself reads, whenever it was made: before the binding
// defines it, when a virtual axis or button joins and leaves, and across Input::Reset.
TEST_F(InputTest, AnInputNameReadsAsItsNameDoes) {
    const InputName horizontal("Horizontal");
    const InputName jump("Jump");
    auto same = [&](const char* when) {
        EXPECT_EQ(Input::GetAxis(horizontal), Input::GetAxis("Horizontal")) << when;
        EXPECT_EQ(Input::GetAxisRaw(horizontal), Input::GetAxisRaw("Horizontal")) << when;
        EXPECT_EQ(Input::GetButton(jump), Input::GetButton("Jump")) << when;
        EXPECT_EQ(Input::GetButtonDown(jump), Input::GetButtonDown("Jump")) << when;
        EXPECT_EQ(Input::GetButtonUp(jump), Input::GetButtonUp("Jump")) << when;
    };
    Log::StartCapture();
    EXPECT_EQ(Input::GetAxis(horizontal), 0.0f);  // nothing defines it yet
    EXPECT_FALSE(Input::HasName("Horizontal"));   // asking through a handle defines nothing
    const size_t told = Log::StopCapture().size();
    EXPECT_EQ(told, 1u);

    Bind(HorizontalBinding(true));
    Dev().OnKey(KeyCode::D, true);
    Frame();
    EXPECT_NEAR(Input::GetAxis(horizontal), 0.4f, 1e-5f);
    same("bound, D held");

    Input::SetVirtualAxis("Horizontal", -0.9f);
    Input::PressVirtualButton("Jump");
    Frame();
    EXPECT_FLOAT_EQ(Input::GetAxis(horizontal), -0.9f);
    EXPECT_TRUE(Input::GetButtonDown(jump));
    same("virtual axis and button");

    Input::UnregisterVirtualAxis("Horizontal");
    Input::UnregisterVirtualButton("Jump");
    Frame();
    EXPECT_NEAR(Input::GetAxis(horizontal), 1.0f, 1e-5f);
    EXPECT_FALSE(Input::GetButton(jump));
    same("virtual ones gone");

    Input::Reset();
    Input::Install();
    Bind(HorizontalBinding(true));
    Dev().OnKey(KeyCode::A, true);
    Frame();
    EXPECT_NEAR(Input::GetAxis(horizontal), -0.4f, 1e-5f);  // resolved again in the new state
    same("after Reset");
}

}  // namespace
}  // namespace kx
