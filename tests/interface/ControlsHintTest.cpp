// The HUD's key line follows the player's controls.
#include <gtest/gtest.h>

#include "core/BuiltinData.h"
#include "interface/ControlsHint.h"
#include "platform/input/ControlMap.h"

namespace kx {
namespace {

// Checks that the HUD's key line is built from the map's current bindings: it is read once with
// the shipped file, then again after three rebinds.
TEST(ControlsHintTest, TheLineShowsThePlayersOwnKeys) {
    ControlMap map(InputBindings::Load(BuiltinData::Folder() / "Input" / "Bindings.json"));
    EXPECT_EQ(ControlsHint::Line(map), "WASD \xC2\xB7 Mouse \xC2\xB7 Shift \xC2\xB7 E \xC2\xB7 P");
    ASSERT_TRUE(map.Bind("Vertical+keys", {KeyCode::UpArrow, std::nullopt}).ok);
    ASSERT_TRUE(map.Bind("KorvexTime+keys", {KeyCode::Mouse2, std::nullopt}).ok);
    ASSERT_TRUE(map.Bind("Use+keys", {KeyCode::Alpha4, std::nullopt}).ok);
    // Only W was replaced, but "Up" is not a single letter, so the four names are joined with
    // slashes.
    EXPECT_EQ(ControlsHint::Line(map), "Up/A/S/D \xC2\xB7 Mouse \xC2\xB7 Middle click \xC2\xB7 4 \xC2\xB7 P");
}

}  // namespace
}  // namespace kx
