/*
 * One macro list generates both the KeyCode enum and the name table in KeyCode.cpp, so an
 * enumerator's value is also its index among the names. The range tests below and the offset
 * arithmetic in SdlInput.cpp lean on the order of that list: letters, digits, function keys, mouse
 * buttons and pad buttons each form an unbroken run. A new entry must not split one of these runs.
 */
#pragma once
// Keys, mouse buttons and game-controller buttons, one code space: a binding or a script names any of
// them the same way. Letters and digits follow the key's label, not its position.
#include <cstddef>
#include <optional>
#include <string_view>

namespace kx {

// clang-format off
#define KX_KEY_CODES(X)                                                                                    \
    X(None)                                                                                                \
    X(A) X(B) X(C) X(D) X(E) X(F) X(G) X(H) X(I) X(J) X(K) X(L) X(M) X(N) X(O) X(P) X(Q) X(R) X(S) X(T)   \
    X(U) X(V) X(W) X(X) X(Y) X(Z)                                                                          \
    X(Alpha0) X(Alpha1) X(Alpha2) X(Alpha3) X(Alpha4) X(Alpha5) X(Alpha6) X(Alpha7) X(Alpha8) X(Alpha9)    \
    X(Keypad0) X(Keypad1) X(Keypad2) X(Keypad3) X(Keypad4) X(Keypad5) X(Keypad6) X(Keypad7) X(Keypad8)    \
    X(Keypad9) X(KeypadPeriod) X(KeypadDivide) X(KeypadMultiply) X(KeypadMinus) X(KeypadPlus)             \
    X(KeypadEnter) X(KeypadEquals)                                                                         \
    X(Escape) X(Space) X(Return) X(Backspace) X(Tab) X(Delete) X(Insert) X(Home) X(End) X(PageUp)         \
    X(PageDown) X(UpArrow) X(DownArrow) X(LeftArrow) X(RightArrow)                                         \
    X(LeftShift) X(RightShift) X(LeftControl) X(RightControl) X(LeftAlt) X(RightAlt) X(LeftCommand)      \
    X(RightCommand) X(CapsLock) X(Pause) X(Print) X(Menu)                                                  \
    X(F1) X(F2) X(F3) X(F4) X(F5) X(F6) X(F7) X(F8) X(F9) X(F10) X(F11) X(F12)                            \
    X(Minus) X(Equals) X(LeftBracket) X(RightBracket) X(Backslash) X(Semicolon) X(Quote) X(BackQuote)     \
    X(Comma) X(Period) X(Slash)                                                                            \
    X(Mouse0) X(Mouse1) X(Mouse2) X(Mouse3) X(Mouse4)                                                      \
    X(GamepadA) X(GamepadB) X(GamepadX) X(GamepadY) X(GamepadBack) X(GamepadGuide) X(GamepadStart)        \
    X(GamepadLeftStick) X(GamepadRightStick) X(GamepadLeftShoulder) X(GamepadRightShoulder)               \
    X(GamepadDpadUp) X(GamepadDpadDown) X(GamepadDpadLeft) X(GamepadDpadRight)
// clang-format on

enum class KeyCode : int {
#define KX_KEY_ENUM(name) name,
    // Values count up from 0 in list order: None is 0, A is 1, Z is 26.
    KX_KEY_CODES(KX_KEY_ENUM)
#undef KX_KEY_ENUM
};

// Taken from the last entry of the list, so an entry placed after GamepadDpadRight would not be
// counted unless this line changes too.
inline constexpr size_t KeyCodeCount = static_cast<size_t>(KeyCode::GamepadDpadRight) + 1;
inline constexpr int MouseButtonCount = 5;  // Mouse0 (left), Mouse1 (right), Mouse2 (middle), 3, 4

std::string_view KeyCodeName(KeyCode key);
// Gives nullopt for an unknown name and for "None".
std::optional<KeyCode> KeyCodeFromName(std::string_view name);
// Offsets from Mouse0, so 2 gives Mouse2. There is no range check: the caller keeps button within
// 0..4, since 5 would already land on GamepadA.
inline KeyCode MouseButtonKey(int button) {
    return static_cast<KeyCode>(static_cast<int>(KeyCode::Mouse0) + button);
}
inline bool IsMouseButton(KeyCode key) {
    return key >= KeyCode::Mouse0 && key <= KeyCode::Mouse4;
}
// Relies on the pad buttons being contiguous, from GamepadA to GamepadDpadRight.
inline bool IsGamepadButton(KeyCode key) {
    return key >= KeyCode::GamepadA && key <= KeyCode::GamepadDpadRight;
}

// The analogue controls of a game controller. Sticks read -1..1 (Y positive down, as the pads
// report it); triggers 0..1.
enum class GamepadAxis : int { LeftX, LeftY, RightX, RightY, TriggerLeft, TriggerRight };
// Kept by hand: it has to match the enumerators above, as it sizes the axis name table and bounds
// the lookups.
inline constexpr size_t GamepadAxisCount = 6;
std::string_view GamepadAxisName(GamepadAxis axis);
std::optional<GamepadAxis> GamepadAxisFromName(std::string_view name);

}  // namespace kx
