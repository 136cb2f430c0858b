/*
 * Translates one SDL event at a time into calls on the shared DeviceInput. Handle picks the case,
 * maps SDL's codes to ours with the Translate functions, converts positions to a bottom-left
 * origin and reports whether the event was used. Controllers have a life of their own: an added
 * device is opened through a replaceable function, its instance id is remembered, and later
 * removal or CloseControllers closes just the ids remembered here. That state lives in
 * function-local statics, so it is shared by the whole process.
 */
#include "platform/input/SdlInput.h"

#include <SDL.h>

#include <map>
#include <set>
#include <string>

#include "platform/Input.h"
#include "platform/Log.h"

namespace kx {

namespace {

// The SDL handles by instance id, filled by SdlOpen and emptied by SdlClose. Replacement open
// functions do not touch this map.
std::map<int, SDL_GameController*>& Open() {
    static std::map<int, SDL_GameController*> open;
    return open;
}

// Opens by device index, which only means something at the moment of plugging in, and returns the
// instance id, which stays with the pad while it is connected. A failure is logged and gives -1,
// which Handle takes as "not opened".
int SdlOpen(int deviceIndex) {
    SDL_GameController* c = SDL_GameControllerOpen(deviceIndex);
    if (!c) {
        Log::Warning("Input: cannot open game controller " + std::to_string(deviceIndex) + ": " +
                     SDL_GetError());
        return -1;
    }
    const int id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c));
    Open()[id] = c;
    return id;
}

// An id that SdlOpen did not register is ignored, so closing twice does no harm.
void SdlClose(int id) {
    auto it = Open().find(id);
    if (it == Open().end()) return;
    SDL_GameControllerClose(it->second);
    Open().erase(it);
}

// The open and close functions in use and the pads opened through them. The ids are kept apart
// from the handle map so that the bookkeeping also works with replaced functions.
struct Functions {
    SdlInput::Opener open = SdlOpen;
    SdlInput::Closer close = SdlClose;
    std::set<int> ids;  // instance ids we opened
};

Functions& F() {
    static Functions f;
    return f;
}

// SDL's window y runs down from the top; ours runs up from the bottom.
Vec2 FromWindow(float x, float y) {
    // With a screen 720 high, a window y of 100 becomes 620.
    return Vec2(x, float(Input::ScreenHeight()) - y);
}

}  // namespace

// Maps by SDL keycode, which follows the keyboard layout, not by scancode. The runs are translated
// by offset and need KeyCode to list them in SDL's order: SDLK_d is 3 past SDLK_a, so it gives A +
// 3, which is D.
std::optional<KeyCode> SdlInput::TranslateKey(int k) {
    if (k >= SDLK_a && k <= SDLK_z) return static_cast<KeyCode>(int(KeyCode::A) + (k - SDLK_a));
    if (k >= SDLK_0 && k <= SDLK_9) return static_cast<KeyCode>(int(KeyCode::Alpha0) + (k - SDLK_0));
    if (k >= SDLK_F1 && k <= SDLK_F12) return static_cast<KeyCode>(int(KeyCode::F1) + (k - SDLK_F1));
    // SDL numbers the keypad 1 to 9 and then 0, so 0 cannot join this run and has its own case
    // below.
    if (k >= SDLK_KP_1 && k <= SDLK_KP_9)
        return static_cast<KeyCode>(int(KeyCode::Keypad1) + (k - SDLK_KP_1));
    switch (k) {
        case SDLK_KP_0:
            return KeyCode::Keypad0;
        case SDLK_KP_PERIOD:
            return KeyCode::KeypadPeriod;
        case SDLK_KP_DIVIDE:
            return KeyCode::KeypadDivide;
        case SDLK_KP_MULTIPLY:
            return KeyCode::KeypadMultiply;
        case SDLK_KP_MINUS:
            return KeyCode::KeypadMinus;
        case SDLK_KP_PLUS:
            return KeyCode::KeypadPlus;
        case SDLK_KP_ENTER:
            return KeyCode::KeypadEnter;
        case SDLK_KP_EQUALS:
            return KeyCode::KeypadEquals;
        case SDLK_ESCAPE:
            return KeyCode::Escape;
        case SDLK_AC_BACK:
            return KeyCode::Escape;  // a phone's back key
        case SDLK_SPACE:
            return KeyCode::Space;
        case SDLK_RETURN:
            return KeyCode::Return;
        case SDLK_BACKSPACE:
            return KeyCode::Backspace;
        case SDLK_TAB:
            return KeyCode::Tab;
        case SDLK_DELETE:
            return KeyCode::Delete;
        case SDLK_INSERT:
            return KeyCode::Insert;
        case SDLK_HOME:
            return KeyCode::Home;
        case SDLK_END:
            return KeyCode::End;
        case SDLK_PAGEUP:
            return KeyCode::PageUp;
        case SDLK_PAGEDOWN:
            return KeyCode::PageDown;
        case SDLK_UP:
            return KeyCode::UpArrow;
        case SDLK_DOWN:
            return KeyCode::DownArrow;
        case SDLK_LEFT:
            return KeyCode::LeftArrow;
        case SDLK_RIGHT:
            return KeyCode::RightArrow;
        case SDLK_LSHIFT:
            return KeyCode::LeftShift;
        case SDLK_RSHIFT:
            return KeyCode::RightShift;
        case SDLK_LCTRL:
            return KeyCode::LeftControl;
        case SDLK_RCTRL:
            return KeyCode::RightControl;
        case SDLK_LALT:
            return KeyCode::LeftAlt;
        case SDLK_RALT:
            return KeyCode::RightAlt;
        case SDLK_LGUI:
            return KeyCode::LeftCommand;
        case SDLK_RGUI:
            return KeyCode::RightCommand;
        case SDLK_CAPSLOCK:
            return KeyCode::CapsLock;
        case SDLK_PAUSE:
            return KeyCode::Pause;
        case SDLK_PRINTSCREEN:
            return KeyCode::Print;
        case SDLK_MENU:
            return KeyCode::Menu;
        // Two SDL keycodes end up as Menu, so bindings cannot tell them apart.
        case SDLK_APPLICATION:
            return KeyCode::Menu;
        case SDLK_MINUS:
            return KeyCode::Minus;
        case SDLK_EQUALS:
            return KeyCode::Equals;
        case SDLK_LEFTBRACKET:
            return KeyCode::LeftBracket;
        case SDLK_RIGHTBRACKET:
            return KeyCode::RightBracket;
        case SDLK_BACKSLASH:
            return KeyCode::Backslash;
        case SDLK_SEMICOLON:
            return KeyCode::Semicolon;
        case SDLK_QUOTE:
            return KeyCode::Quote;
        case SDLK_BACKQUOTE:
            return KeyCode::BackQuote;
        case SDLK_COMMA:
            return KeyCode::Comma;
        case SDLK_PERIOD:
            return KeyCode::Period;
        case SDLK_SLASH:
            return KeyCode::Slash;
        default:
            // A key without a KeyCode; Handle then reports its event as unused.
            return std::nullopt;
    }
}

// Written out case by case, so it does not depend on the two enums sharing an order. Buttons not
// listed give nullopt and their events are not used.
std::optional<KeyCode> SdlInput::TranslateControllerButton(int b) {
    switch (b) {
        case SDL_CONTROLLER_BUTTON_A:
            return KeyCode::GamepadA;
        case SDL_CONTROLLER_BUTTON_B:
            return KeyCode::GamepadB;
        case SDL_CONTROLLER_BUTTON_X:
            return KeyCode::GamepadX;
        case SDL_CONTROLLER_BUTTON_Y:
            return KeyCode::GamepadY;
        case SDL_CONTROLLER_BUTTON_BACK:
            return KeyCode::GamepadBack;
        case SDL_CONTROLLER_BUTTON_GUIDE:
            return KeyCode::GamepadGuide;
        case SDL_CONTROLLER_BUTTON_START:
            return KeyCode::GamepadStart;
        case SDL_CONTROLLER_BUTTON_LEFTSTICK:
            return KeyCode::GamepadLeftStick;
        case SDL_CONTROLLER_BUTTON_RIGHTSTICK:
            return KeyCode::GamepadRightStick;
        case SDL_CONTROLLER_BUTTON_LEFTSHOULDER:
            return KeyCode::GamepadLeftShoulder;
        case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER:
            return KeyCode::GamepadRightShoulder;
        case SDL_CONTROLLER_BUTTON_DPAD_UP:
            return KeyCode::GamepadDpadUp;
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
            return KeyCode::GamepadDpadDown;
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
            return KeyCode::GamepadDpadLeft;
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
            return KeyCode::GamepadDpadRight;
        default:
            return std::nullopt;
    }
}

std::optional<GamepadAxis> SdlInput::TranslateControllerAxis(int a) {
    switch (a) {
        case SDL_CONTROLLER_AXIS_LEFTX:
            return GamepadAxis::LeftX;
        case SDL_CONTROLLER_AXIS_LEFTY:
            return GamepadAxis::LeftY;
        case SDL_CONTROLLER_AXIS_RIGHTX:
            return GamepadAxis::RightX;
        case SDL_CONTROLLER_AXIS_RIGHTY:
            return GamepadAxis::RightY;
        case SDL_CONTROLLER_AXIS_TRIGGERLEFT:
            return GamepadAxis::TriggerLeft;
        case SDL_CONTROLLER_AXIS_TRIGGERRIGHT:
            return GamepadAxis::TriggerRight;
        default:
            return std::nullopt;
    }
}

// SDL_KEYDOWN and SDL_KEYUP and similar pairs share a case, and the event type supplies the
// pressed flag. False means that the event was of no interest or could not be mapped, and that no
// device call was made for it.
bool SdlInput::Handle(const SDL_Event& e) {
    DeviceInput& d = Input::Devices();
    switch (e.type) {
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            // Auto-repeat of a held key counts as used but is not passed on, so holding a key
            // gives one press.
            if (e.key.repeat) return true;
            const std::optional<KeyCode> k = TranslateKey(e.key.keysym.sym);
            if (!k) return false;
            d.OnKey(*k, e.type == SDL_KEYDOWN);
            return true;
        }
        case SDL_TEXTINPUT:
            d.OnText(e.text.text);
            return true;
        case SDL_MOUSEMOTION:
            // With touch mode on, the mouse events SDL makes from real fingers would be a second touch.
            if (e.motion.which == SDL_TOUCH_MOUSEID && d.MouseAsTouch()) return false;
            // The relative y is negated for the same reason as the position: a motion of 5 down
            // the window arrives as -5.
            d.OnMouseMove(FromWindow(float(e.motion.x), float(e.motion.y)),
                          Vec2(float(e.motion.xrel), -float(e.motion.yrel)));
            return true;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            if (e.button.which == SDL_TOUCH_MOUSEID && d.MouseAsTouch()) return false;
            int b = -1;
            // SDL counts left, middle, right as 1, 2, 3, while our buttons are left 0, right 1,
            // middle 2, so subtracting one would swap right and middle.
            switch (e.button.button) {
                case SDL_BUTTON_LEFT:
                    b = 0;
                    break;
                case SDL_BUTTON_RIGHT:
                    b = 1;
                    break;
                case SDL_BUTTON_MIDDLE:
                    b = 2;
                    break;
                case SDL_BUTTON_X1:
                    b = 3;
                    break;
                case SDL_BUTTON_X2:
                    b = 4;
                    break;
                default:
                    return false;
            }
            // The position of the press counts (a touch begins where the button went down).
            d.OnMouseMove(FromWindow(float(e.button.x), float(e.button.y)), Vec2(0.0f));
            // Comes after the move, so that the button changes at the new position. That move has
            // a zero delta, because the press itself is not mouse motion.
            d.OnMouseButton(b, e.type == SDL_MOUSEBUTTONDOWN);
            return true;
        }
        case SDL_MOUSEWHEEL: {
            if (e.wheel.which == SDL_TOUCH_MOUSEID && d.MouseAsTouch()) return false;
            // SDL marks the wheel as flipped when the system reverses scrolling; multiplying by -1
            // gives the ordinary direction again. A flipped precise value of 1.5 becomes -1.5.
            const float flip = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f;
            d.OnMouseWheel(Vec2(e.wheel.preciseX, e.wheel.preciseY) * flip);
            return true;
        }
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            const TouchEvent ev = e.type == SDL_FINGERDOWN ? TouchEvent::Down
                                  : e.type == SDL_FINGERUP ? TouchEvent::Up
                                                           : TouchEvent::Move;
            // Finger positions arrive as fractions of the window with y running down. On a 1280 by
            // 720 screen, (0.25, 0.25) becomes (320, 540).
            const Vec2 p(e.tfinger.x * float(Input::ScreenWidth()),
                         (1.0f - e.tfinger.y) * float(Input::ScreenHeight()));
            // Finger ids are passed together with their touch device, as SDL identifies a finger
            // within a device.
            d.OnTouch(e.tfinger.touchId, e.tfinger.fingerId, ev, p);
            return true;
        }
        case SDL_CONTROLLERDEVICEADDED: {
            // For this event alone, which is a device index; the other controller events carry the
            // instance id. Without an open function the pad is treated as failed.
            const int id = F().open ? F().open(e.cdevice.which) : -1;
            if (id < 0) return false;
            F().ids.insert(id);
            d.OnControllerAdded(id);
            return true;
        }
        case SDL_CONTROLLERDEVICEREMOVED: {
            const int id = e.cdevice.which;  // an instance id here
            // A pad that was never opened here has nothing to close, so neither the closer nor the
            // device state hears of its removal.
            if (F().ids.erase(id) == 0) return false;
            if (F().close) F().close(id);
            d.OnControllerRemoved(id);
            return true;
        }
        case SDL_CONTROLLERAXISMOTION: {
            const std::optional<GamepadAxis> a = TranslateControllerAxis(e.caxis.axis);
            if (!a) return false;
            // The raw range is lopsided: 32767 gives exactly 1, but -32768 would give slightly
            // less than -1 and is clamped.
            d.OnControllerAxis(e.caxis.which, *a, std::max(-1.0f, float(e.caxis.value) / 32767.0f));
            return true;
        }
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP: {
            const std::optional<KeyCode> b = TranslateControllerButton(e.cbutton.button);
            if (!b) return false;
            d.OnControllerButton(e.cbutton.which, *b, e.type == SDL_CONTROLLERBUTTONDOWN);
            return true;
        }
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
                // For this window event data1 is the new width and data2 the new height.
                d.SetScreenSize(e.window.data1, e.window.data2);
                return true;
            }
            // Once focus is gone, the key-up events may go to another window, and a key held at
            // that moment would otherwise stay down.
            if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
                d.ReleaseAll();
                return true;
            }
            return false;
        default:
            return false;
    }
}

// Pads that are already open will later be closed by the new closer, so swap the functions while
// none is open. An empty opener makes every added pad fail; an empty closer is skipped.
void SdlInput::SetControllerFunctions(Opener open, Closer close) {
    F().open = std::move(open);
    F().close = std::move(close);
}

void SdlInput::CloseControllers() {
    // The set is cleared only after the loop, so a closer must not change it while it runs.
    for (int id : F().ids) {
        if (F().close) F().close(id);
        Input::Devices().OnControllerRemoved(id);
    }
    F().ids.clear();
}

// The pads are closed first, while the closer that belongs to them is still installed; the
// assignment then restores the SDL functions.
void SdlInput::Reset() {
    CloseControllers();
    F() = Functions{};
}

}  // namespace kx
