// The game's input start: bindings, touch mode, controllers detected, replayed and recorded timelines.
#include "core/InputSetup.h"

#include <sys/wait.h>

#include <gtest/gtest.h>

#include <cstdlib>

#include "core/Scripts.h"
#include "platform/Input.h"
#include "platform/Time.h"
#include "platform/World.h"
#include "tests/core/CoreFixture.h"

namespace kx {
namespace {

// World and input state is global, so it is cleared on both sides of a test, between the core
// fixture's own set-up and tear-down.
class InputSetupTest : public test::CoreFixture {
protected:
    void SetUp() override {
        CoreFixture::SetUp();
        World::Reset();
        Input::Reset();
    }
    void TearDown() override {
        Input::Reset();
        World::Reset();
        CoreFixture::TearDown();
    }
};

TEST_F(InputSetupTest, TouchModeRecordingAndControllersDetected) {
    const auto file = folder / "live.input";
    InputSetup::Start({.touch = true, .input = {}, .record = file});
    EXPECT_TRUE(Input::MouseAsTouch());
    EXPECT_TRUE(Input::HasName("KorvexTime"));  // the built-in binding table
    EXPECT_FALSE(Scripts::data()->controllerUseDetected);
    Input::Devices().OnControllerAdded(4);
    World::RunFrame();
    EXPECT_TRUE(Scripts::data()->controllerUseDetected);
    // With touch mode on, holding mouse button 0 counts as one finger.
    Input::Devices().OnMouseButton(0, true);
    World::RunFrame();
    EXPECT_EQ(Input::TouchCount(), 1);
    Input::Devices().OnControllerRemoved(4);
    World::RunFrame();
    EXPECT_FALSE(Scripts::data()->controllerUseDetected);
    // Recording is stopped before the file is read, so no further frames can be added to the text
    // being checked.
    Input::StopRecording();
    const std::string text = Storage::ReadFile(file).value_or("");
    // rfind with position 0 matches at the very start, so this checks the header and the first
    // frame as a prefix.
    EXPECT_EQ(text.rfind("korvex-input 1\nframe 0\n", 0), 0u) << text;
    EXPECT_NE(text.find("controllers 1\n"), std::string::npos) << text;
    EXPECT_NE(text.find("touch 0 begin"), std::string::npos) << text;
}

TEST_F(InputSetupTest, ReplayedTimelineDrivesTheNamedInputs) {
    const auto file = folder / "script.input";
    // The events belong to frame 1, the second one run, so Jump must still be up after the first
    // RunFrame below.
    Storage::WriteFileAtomic(file, "korvex-input 1\nframe 1\ncontrollers 1\nkey Space down\n");
    InputSetup::Start({.touch = false, .input = file, .record = {}});
    World::RunFrame();
    EXPECT_FALSE(Input::GetButton("Jump"));
    World::RunFrame();
    EXPECT_TRUE(Input::GetButtonDown("Jump"));
    EXPECT_TRUE(Scripts::data()->controllerUseDetected);
}

TEST_F(InputSetupTest, ReplayRunsWithTheRecordedFrameTimes) {
    const auto file = folder / "times.input";
    // A dt stays in force until the next one: 0.05 covers frames 0 and 1, 0.02 covers frames 2 and
    // 3.
    Storage::WriteFileAtomic(file, "korvex-input 1\nframe 0\ndt 0.05\nframe 2\ndt 0.02\n");
    InputSetup::Start({.touch = false, .input = file, .record = {}});
    std::vector<float> dts;
    for (int i = 0; i < 4; ++i) {
        World::RunFrame();
        dts.push_back(Time::unscaledDeltaTime());
    }
    EXPECT_EQ(dts, (std::vector<float>{0.05f, 0.05f, 0.02f, 0.02f}));
}

TEST_F(InputSetupTest, BadTimelineNamesFileAndLine) {
    const auto file = folder / "bad.input";
    // The misspelt key is on the third line, counting the header as the first, and that is the
    // number the message gives.
    Storage::WriteFileAtomic(file, "korvex-input 1\nframe 0\nkey Spac down\n");
    try {
        InputSetup::Start({.touch = false, .input = file, .record = {}});
        FAIL() << "no error";
    } catch (const std::runtime_error& e) {
        EXPECT_EQ(std::string(e.what()), file.string() + ":3: unknown key name \"Spac\"");
    }
}

TEST_F(InputSetupTest, GameBinaryReportsAnUnreadableTimeline) {
    const std::string err = (folder / "err").string();
    // The program's stderr goes to a file so that its exact text can be compared; stdout is thrown
    // away.
    const std::string command = std::string(KORVEX_BINARY) + " --headless --touch --data-dir " +
                                folder.path().string() + " --input /nonexistent/x.input 2>" + err +
                                " >/dev/null";
    const int raw = std::system(command.c_str());
    // A run ended by a signal has no exit status, so it is shown as -1 and fails against the
    // expected 1.
    EXPECT_EQ(WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, 1);
    // The whole of stderr is compared, so one extra line of output fails the test.
    EXPECT_EQ(Storage::ReadFile(err).value_or(""),
              "korvex: /nonexistent/x.input: cannot read the input timeline\n");
}

}  // namespace
}  // namespace kx
