/*
 * Checks the three places a log line can go: stderr, a file and an in-memory capture. Each has its
 * own rule: stderr is filtered by level and marks warnings and errors with a prefix, the file
 * takes lines that stderr leaves out and puts a time before them, and the capture keeps level and
 * message apart. Log's state is global, so the fixture resets it around each test. Two helpers
 * strip the times, so that file content can be compared exactly.
 */
#include "platform/Log.h"

#include <gtest/gtest.h>

#include <ctime>
#include <regex>
#include <sstream>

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

// The file's lines with their leading time taken off; a line without a well-formed time of the
// run's day stays whole, so a comparison fails on it.
std::string WithoutTimes(const std::string& text, const std::string& day) {
    // Group 1 is the day and group 2 what follows the time, which must be in UTC with
    // milliseconds.
    static const std::regex stamp(R"(^(\d{4}-\d\d-\d\d)T\d\d:\d\d:\d\d\.\d{3}Z (.*)$)");
    std::string out;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        std::smatch m;
        // The day is compared too, so a well-formed stamp from another day also leaves the line
        // whole.
        out += (std::regex_match(line, m, stamp) && m[1] == day ? m[2].str() : line) + "\n";
    }
    return out;
}

// The day is taken in UTC because the file's stamps end in Z; local time could name a neighbouring
// day. The buffer needs eleven bytes, ten characters and the terminator.
std::string TodayUtc() {
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    char text[16];
    std::strftime(text, sizeof text, "%Y-%m-%d", &utc);
    return text;
}

TEST_F(LogTest, StderrLevelFiltersStderrButNotTheFile) {
    test::TempFolder folder;
    Log::SetFile(folder / "korvex.log");
    // From here stderr takes warnings and above, while the file still receives "quiet".
    Log::SetStderrLevel(LogLevel::Warning);
    ::testing::internal::CaptureStderr();
    Log::Info("quiet");
    Log::Warning("loud");
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "warning: loud\n");
    // An empty path ends output to the file, so it is read back once logging to it is over.
    Log::SetFile({});
    const std::string day = TodayUtc();
    const std::string file = Storage::ReadFile(folder / "korvex.log").value();
    EXPECT_EQ(WithoutTimes(file, day), "quiet\nwarning: loud\n");
    EXPECT_NE(file, "quiet\nwarning: loud\n");  // every file line carries its time
}

TEST_F(LogTest, FileIsAppendedNotTruncated) {
    test::TempFolder folder;
    // The seeded line has no time, so WithoutTimes passes it through unchanged, and it must still
    // stand before the new one.
    Storage::WriteFileAtomic(folder / "korvex.log", "old\n");
    Log::SetStderrLevel(LogLevel::Error);  // keep the test output clean
    Log::SetFile(folder / "korvex.log");
    Log::Error("[X] new");
    Log::SetFile({});
    Log::Info("not in file");
    EXPECT_EQ(WithoutTimes(Storage::ReadFile(folder / "korvex.log").value(), TodayUtc()),
              "old\nerror: [X] new\n");
}

TEST_F(LogTest, CaptureKeepsLinesWithLevels) {
    Log::SetStderrLevel(LogLevel::Error);
    Log::Info("before");  // not captured: capture is off
    Log::StartCapture();
    Log::Info("a");
    ::testing::internal::CaptureStderr();
    // An error passes even the strictest stderr level, so it is caught here to keep it out of the
    // test's own output.
    Log::Error("b");
    ::testing::internal::GetCapturedStderr();
    // Captured looks at the lines while capture goes on; StopCapture hands them over and leaves
    // nothing behind, as the last check shows.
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
