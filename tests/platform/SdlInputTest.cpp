// SDL events, built by hand without SDL_Init, reach Input as device calls.
#include "platform/input/SdlInput.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "tests/platform/InputFixture.h"

namespace kx {
namespace {

// Swaps the opening and closing of controllers for recorders, so no hardware is needed. Tests hand
// events to SdlInput::Handle and call Frame() before they read buttons, pointer or touches.
class SdlInputTest : public test::InputTest {
protected:
    void SetUp() override {
        InputTest::SetUp();
        SdlInput::Reset();
        // Device index i opens as instance id 100 + i.
        SdlInput::SetControllerFunctions([this](int index) { return opened.emplace_back(100 + index); },
                                         [this](int id) { closed.push_back(id); });
        // The conversions below rest on this size: y is flipped against 600, and finger fractions
        // are multiplied by 800 and 600.
        Input::SetScreenSize(800, 600);
        Bind(R"({"name": "Jump", "positive": ["Space", "GamepadA"]},
                {"name": "Horizontal", "gamepadAxis": "LeftX", "dead": 0})");
    }
    // The recorders hold a pointer to this fixture and its vectors, which still exist here because
    // TearDown runs before the fixture is destroyed.
    void TearDown() override {
        SdlInput::Reset();
        InputTest::TearDown();
    }
    std::vector<int> opened, closed;
};

// Fields not set here stay zero, so the tests rely on the key code alone and not on scan code or
// modifiers.
SDL_Event Key(Uint32 type, SDL_Keycode sym, Uint8 repeat = 0) {
    SDL_Event e{};
    e.type = type;
    e.key.keysym.sym = sym;
    e.key.repeat = repeat;
    return e;
}

// SDL gives which two meanings: a device index when a controller is added, an instance id when it
// is removed.
SDL_Event Controller(Uint32 type, Sint32 which) {
    SDL_Event e{};
    e.type = type;
    e.cdevice.which = which;
    return e;
}

TEST_F(SdlInputTest, KeysByLabelIgnoringRepeats) {
    struct Case {
        SDL_Keycode sym;
        KeyCode key;
    };
    const std::vector<Case> cases = {
        {SDLK_w, KeyCode::W},
        {SDLK_0, KeyCode::Alpha0},
        {SDLK_9, KeyCode::Alpha9},
        {SDLK_KP_0, KeyCode::Keypad0},
        {SDLK_KP_7, KeyCode::Keypad7},
        {SDLK_KP_ENTER, KeyCode::KeypadEnter},
        {SDLK_KP_PLUS, KeyCode::KeypadPlus},
        {SDLK_ESCAPE, KeyCode::Escape},
        {SDLK_AC_BACK, KeyCode::Escape},
        {SDLK_F12, KeyCode::F12},
        {SDLK_LEFT, KeyCode::LeftArrow},
        {SDLK_RSHIFT, KeyCode::RightShift},
    };
    for (const Case& c : cases) EXPECT_EQ(SdlInput::TranslateKey(c.sym), c.key) << c.sym;
    // A key without a counterpart gives an empty result, not some default key.
    EXPECT_FALSE(SdlInput::TranslateKey(SDLK_VOLUMEUP));

    EXPECT_TRUE(SdlInput::Handle(Key(SDL_KEYDOWN, SDLK_SPACE)));
    Frame();
    EXPECT_TRUE(Input::GetButtonDown("Jump"));
    SdlInput::Handle(Key(SDL_KEYDOWN, SDLK_SPACE, 1));  // auto-repeat: no new press
    Frame();
    EXPECT_FALSE(Input::GetButtonDown("Jump"));
    EXPECT_TRUE(Input::GetButton("Jump"));
    SdlInput::Handle(Key(SDL_KEYUP, SDLK_SPACE));
    Frame();
    EXPECT_TRUE(Input::GetButtonUp("Jump"));
}

TEST_F(SdlInputTest, TextInput) {
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    std::strcpy(e.text.text, "k\xc3\xa9");
    SdlInput::Handle(e);
    // Return arrives as a key press and not as text, yet it adds a newline after the text typed in
    // the same frame.
    SdlInput::Handle(Key(SDL_KEYDOWN, SDLK_RETURN));
    Frame();
    EXPECT_EQ(Input::InputString(), "k\xc3\xa9\n");
}

TEST_F(SdlInputTest, MouseFromTheTopLeftBecomesBottomLeft) {
    SDL_Event m{};
    m.type = SDL_MOUSEMOTION;
    m.motion.x = 10;
    m.motion.y = 100;
    m.motion.xrel = 3;
    m.motion.yrel = 4;  // down the window
    SdlInput::Handle(m);
    SDL_Event w{};
    w.type = SDL_MOUSEWHEEL;
    w.wheel.preciseY = 1.0f;
    // A flipped wheel reports the opposite sign, so 1 is read back as -1.
    w.wheel.direction = SDL_MOUSEWHEEL_FLIPPED;
    SdlInput::Handle(w);
    SDL_Event b{};
    b.type = SDL_MOUSEBUTTONDOWN;
    b.button.button = SDL_BUTTON_RIGHT;
    b.button.x = 10;
    b.button.y = 100;
    SdlInput::Handle(b);
    Frame();
    // The y axis turns over: 600 - 100 = 500, and a motion of 4 down the window becomes -4.
    EXPECT_EQ(Input::MousePosition(), Vec2(10, 500));
    EXPECT_EQ(Input::MouseDelta(), Vec2(3, -4));
    EXPECT_EQ(Input::MouseScrollDelta(), Vec2(0, -1));
    // SDL numbers the right button 3, Input numbers it 1.
    EXPECT_TRUE(Input::GetMouseButtonDown(1));
}

TEST_F(SdlInputTest, FingersInWindowFractionsBecomePixels) {
    SDL_Event f{};
    f.type = SDL_FINGERDOWN;
    f.tfinger.touchId = 1;
    f.tfinger.fingerId = 42;
    f.tfinger.x = 0.25f;
    f.tfinger.y = 0.25f;
    SdlInput::Handle(f);
    Frame();
    ASSERT_EQ(Input::TouchCount(), 1);
    // 0.25 * 800 = 200 and (1 - 0.25) * 600 = 450. The touch gets id 0, not SDL's finger id 42.
    EXPECT_EQ(Input::GetTouch(0), (Touch{0, TouchPhase::Began, {200, 450}, {0, 0}}));
    f.type = SDL_FINGERMOTION;
    f.tfinger.x = 0.5f;
    SdlInput::Handle(f);
    Frame();
    // Only x was changed in the reused event: 0.5 * 800 = 400, which is 200 more than before.
    EXPECT_EQ(Input::GetTouch(0), (Touch{0, TouchPhase::Moved, {400, 450}, {200, 0}}));
    f.type = SDL_FINGERUP;
    SdlInput::Handle(f);
    Frame();
    // The touch is still listed in the frame in which it ends, so its last phase can be read.
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
}

TEST_F(SdlInputTest, TouchModeDropsTheMouseEventsSdlMakesFromFingers) {
    Input::SetMouseAsTouch(true);
    SDL_Event b{};
    b.type = SDL_MOUSEBUTTONDOWN;
    b.button.button = SDL_BUTTON_LEFT;
    // SDL marks the mouse events it makes from touches with this id. Taking them as well would
    // count one finger twice when the mouse also acts as a touch.
    b.button.which = SDL_TOUCH_MOUSEID;
    EXPECT_FALSE(SdlInput::Handle(b));
    Frame();
    EXPECT_EQ(Input::TouchCount(), 0);
    b.button.which = 0;  // the real mouse is the finger
    b.button.x = 400;
    b.button.y = 0;
    EXPECT_TRUE(SdlInput::Handle(b));
    Frame();
    ASSERT_EQ(Input::TouchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).position, Vec2(400, 600));
}

TEST_F(SdlInputTest, ControllersHotPlugThroughTheControllerLayer) {
    EXPECT_TRUE(SdlInput::Handle(Controller(SDL_CONTROLLERDEVICEADDED, 0)));
    EXPECT_TRUE(SdlInput::Handle(Controller(SDL_CONTROLLERDEVICEADDED, 1)));
    Frame();
    EXPECT_EQ(opened, (std::vector<int>{100, 101}));
    EXPECT_EQ(Input::ControllerCount(), 2);

    SDL_Event a{};
    a.type = SDL_CONTROLLERAXISMOTION;
    a.caxis.which = 101;
    a.caxis.axis = SDL_CONTROLLER_AXIS_LEFTX;
    // The raw range is lopsided, -32768 to 32767, yet both ends must give exactly -1 and 1.
    // Dividing by 32767 alone would take the low end slightly past -1.
    a.caxis.value = -32768;
    SdlInput::Handle(a);
    a.caxis.axis = SDL_CONTROLLER_AXIS_TRIGGERRIGHT;
    a.caxis.value = 32767;
    SdlInput::Handle(a);
    SDL_Event b{};
    b.type = SDL_CONTROLLERBUTTONDOWN;
    // The button comes from the first controller and the axes from the second; Input reads both
    // without being told which controller to ask.
    b.cbutton.which = 100;
    b.cbutton.button = SDL_CONTROLLER_BUTTON_A;
    SdlInput::Handle(b);
    Frame();
    EXPECT_EQ(Input::GetAxis("Horizontal"), -1.0f);
    EXPECT_EQ(Input::Frame().padAxes[static_cast<size_t>(GamepadAxis::TriggerRight)], 1.0f);
    EXPECT_TRUE(Input::GetButtonDown("Jump"));

    // Removal names the instance id; an id never opened is not ours.
    EXPECT_FALSE(SdlInput::Handle(Controller(SDL_CONTROLLERDEVICEREMOVED, 7)));
    // This controller still holds A down and sends no release, so its removal has to end the Jump
    // press.
    EXPECT_TRUE(SdlInput::Handle(Controller(SDL_CONTROLLERDEVICEREMOVED, 100)));
    Frame();
    EXPECT_EQ(closed, (std::vector<int>{100}));
    EXPECT_EQ(Input::ControllerCount(), 1);
    EXPECT_TRUE(Input::GetButtonUp("Jump"));
    // Closes only what is still open: 101 is added to the list and 100 is not closed a second
    // time.
    SdlInput::CloseControllers();
    Frame();
    EXPECT_EQ(closed, (std::vector<int>{100, 101}));
    EXPECT_EQ(Input::ControllerCount(), 0);
}

TEST_F(SdlInputTest, ControllerThatCannotOpenIsNotCounted) {
    // A negative id from the open function means failure; the event then counts as not handled.
    SdlInput::SetControllerFunctions([](int) { return -1; }, [](int) {});
    EXPECT_FALSE(SdlInput::Handle(Controller(SDL_CONTROLLERDEVICEADDED, 0)));
    Frame();
    EXPECT_EQ(Input::ControllerCount(), 0);
}

TEST_F(SdlInputTest, WindowResizeAndFocusLoss) {
    SDL_Event w{};
    w.type = SDL_WINDOWEVENT;
    w.window.event = SDL_WINDOWEVENT_SIZE_CHANGED;
    w.window.data1 = 1024;
    w.window.data2 = 768;
    SdlInput::Handle(w);
    // The new size is visible at once, without a call to Frame().
    EXPECT_EQ(Input::ScreenWidth(), 1024);
    EXPECT_EQ(Input::ScreenHeight(), 768);
    SdlInput::Handle(Key(SDL_KEYDOWN, SDLK_SPACE));
    Frame();
    // Space is still held from the frame before and no key-up event follows, so the focus event
    // alone must release it.
    w.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    SdlInput::Handle(w);
    Frame();
    EXPECT_TRUE(Input::GetButtonUp("Jump"));  // no key stays stuck down
}

}  // namespace
}  // namespace kx
