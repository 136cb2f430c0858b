// A press the interface takes (its submit) is not also the game's: a pad's A on a focused button
// does not jump, for as long as it is held.
#include "tests/platform/InputFixture.h"

namespace kx {
namespace {

using test::InputTest;

constexpr const char* kSubmitAndJump =
    R"({"name": "Submit", "positive": ["Return", "GamepadA"], "gravity": 1000, "sensitivity": 1000},
       {"name": "Jump", "positive": ["Space", "GamepadA"], "gravity": 1000, "sensitivity": 1000},
       {"name": "Fire1", "positive": ["Mouse0"], "gravity": 1000, "sensitivity": 1000})";

TEST_F(InputTest, ATakenPressFeedsNoOtherNameUntilLetGo) {
    Bind(kSubmitAndJump);
    Dev().OnControllerAdded(1);
    Dev().OnControllerButton(1, KeyCode::GamepadA, true);
    Dev().OnKey(KeyCode::Mouse0, true);
    Frame();
    ASSERT_TRUE(Input::GetButtonDown("Jump"));
    Input::ConsumePress("Submit");
    EXPECT_TRUE(Input::GetButtonDown("Submit")) << "the taker keeps its press";
    EXPECT_FALSE(Input::GetButtonDown("Jump"));
    EXPECT_FALSE(Input::GetButton("Jump"));
    EXPECT_TRUE(Input::GetButtonDown("Fire1")) << "keys the taken name has nothing to do with";
    // Still held: nothing, not even a release.
    for (int i = 0; i < 3; ++i) {
        Frame();
        EXPECT_FALSE(Input::GetButtonDown("Jump"));
        EXPECT_FALSE(Input::GetButton("Jump"));
        EXPECT_FALSE(Input::GetButtonUp("Jump"));
        EXPECT_FALSE(Input::GetKey(KeyCode::GamepadA));
        EXPECT_TRUE(Input::GetButton("Fire1"));
    }
    Dev().OnControllerButton(1, KeyCode::GamepadA, false);
    Frame();
    EXPECT_FALSE(Input::GetButtonUp("Jump"));
    EXPECT_FALSE(Input::GetButtonUp("Submit")) << "its release was taken with it";
    // The next press is the game's again.
    Dev().OnControllerButton(1, KeyCode::GamepadA, true);
    Frame();
    EXPECT_TRUE(Input::GetButtonDown("Jump"));
    EXPECT_TRUE(Input::GetButtonDown("Submit"));
}

TEST_F(InputTest, TakingAPressOnlyTakesTheKeysThatMadeIt) {
    Bind(kSubmitAndJump);
    Dev().OnKey(KeyCode::Return, true);  // Enter submits; Space jumps at the same time
    Dev().OnKey(KeyCode::Space, true);
    Frame();
    Input::ConsumePress("Submit");
    EXPECT_TRUE(Input::GetButtonDown("Jump")) << "Space was not the interface's";
    Input::ConsumePress("Nothing");  // an unknown name takes nothing
    Dev().OnKey(KeyCode::Space, false);
    Frame();
    EXPECT_TRUE(Input::GetButtonUp("Jump"));
    EXPECT_FALSE(Input::GetKey(KeyCode::Return));
}

}  // namespace
}  // namespace kx
