/*
 * Maps keys and pad axes to their names and back through two tables indexed by enum value. Lookups
 * by name scan the table and need an exact, case-sensitive match.
 */
#include "platform/input/KeyCode.h"

#include <array>

namespace kx {

namespace {

constexpr std::array<std::string_view, KeyCodeCount> kKeyNames = {
#define KX_KEY_NAME(name) #name,
    KX_KEY_CODES(KX_KEY_NAME)
#undef KX_KEY_NAME
};

// Must stay in GamepadAxis order, because the enum value is the index.
constexpr std::array<std::string_view, GamepadAxisCount> kAxisNames = {
    "LeftX", "LeftY", "RightX", "RightY", "TriggerLeft", "TriggerRight"};

}  // namespace

std::string_view KeyCodeName(KeyCode key) {
    const auto i = static_cast<size_t>(key);
    // A value cast from outside the enum gives an empty name instead of reading past the table.
    return i < KeyCodeCount ? kKeyNames[i] : std::string_view{};
}

std::optional<KeyCode> KeyCodeFromName(std::string_view name) {
    // Starts at 1, so the text "None" is not accepted as a key.
    for (size_t i = 1; i < KeyCodeCount; ++i)
        if (kKeyNames[i] == name) return static_cast<KeyCode>(i);
    return std::nullopt;
}

std::string_view GamepadAxisName(GamepadAxis axis) {
    const auto i = static_cast<size_t>(axis);
    return i < GamepadAxisCount ? kAxisNames[i] : std::string_view{};
}

std::optional<GamepadAxis> GamepadAxisFromName(std::string_view name) {
    for (size_t i = 0; i < GamepadAxisCount; ++i)
        if (kAxisNames[i] == name) return static_cast<GamepadAxis>(i);
    return std::nullopt;
}

}  // namespace kx
