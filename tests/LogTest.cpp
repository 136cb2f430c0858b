#include "platform/Log.h"

#include <gtest/gtest.h>

#include "platform/Storage.h"
#include "tests/TempFolder.h"

namespace kx {
namespace {

class LogTest : public ::testing::Test {
protected:
    void SetUp() override { Log::Reset(); }
    void TearDown() override { Log::Reset(); }
};

TEST_F(LogTest, StderrLinesCarryTheLevelPrefix) {
    struct Case {
        LogLevel level;
        const char* expected;
    };
    const Case cases[] = {
        {LogLevel::Info, "[Test] hello\n"},
        {LogLevel::Warning, "warning: [Test] hello\n"},
        {LogLevel::Error, "error: [Test] hello\n"},
    };
    for (const Case& c : cases) {
        ::testing::internal::CaptureStderr();
        Log::Write(c.level, "[Test] hello");
        EXPECT_EQ(::testing::internal::GetCapturedStderr(), c.expected);
    }
}

TEST_F(LogTest, StderrLevelFiltersStderrButNotTheFile) {
    test::TempFolder folder;
    Log::SetFile(folder / "korvex.log");
    Log::SetStderrLevel(LogLevel::Warning);
    ::testing::internal::CaptureStderr();
    Log::Info("quiet");
    Log::Warning("loud");
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "warning: loud\n");
    Log::SetFile({});
    EXPECT_EQ(Storage::ReadFile(folder / "korvex.log").value(), "quiet\nwarning: loud\n");
}

TEST_F(LogTest, FileIsAppendedNotTruncated) {
    test::TempFolder folder;
    Storage::WriteFileAtomic(folder / "korvex.log", "old\n");
    Log::SetStderrLevel(LogLevel::Error);  // keep the test output clean
    Log::SetFile(folder / "korvex.log");
    Log::Error("[X] new");
    Log::SetFile({});
    Log::Info("not in file");
    EXPECT_EQ(Storage::ReadFile(folder / "korvex.log").value(), "old\nerror: [X] new\n");
}

TEST_F(LogTest, CaptureKeepsLinesWithLevels) {
    Log::SetStderrLevel(LogLevel::Error);
    Log::Info("before");  // not captured: capture is off
    Log::StartCapture();
    Log::Info("a");
    ::testing::internal::CaptureStderr();
    Log::Error("b");
    ::testing::internal::GetCapturedStderr();
    ASSERT_EQ(Log::Captured().size(), 2u);
    std::vector<Log::Line> lines = Log::StopCapture();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].level, LogLevel::Info);
    EXPECT_EQ(lines[0].message, "a");
    EXPECT_EQ(lines[1].level, LogLevel::Error);
    EXPECT_EQ(lines[1].message, "b");
    Log::Info("after");
    EXPECT_TRUE(Log::Captured().empty());
}

}  // namespace
}  // namespace kx
