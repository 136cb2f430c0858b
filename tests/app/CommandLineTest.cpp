// Runs the built game binary: what its command line accepts, refuses and writes to its log.
#include <gtest/gtest.h>

#include <algorithm>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "core/BuiltinData.h"
#include "core/TextLoader.h"
#include "missions/MissionCatalog.h"
#include "platform/Storage.h"
#include "tests/KorvexProcess.h"
#include "tests/TempFolder.h"

namespace kx {
namespace {

using test::ProcessRun;
using test::Quote;

// Each test gets its own pair of folders, so no log or picture carries over from one test to the
// next. Runs within one test share the data folder, and so its log.
class CommandLineTest : public ::testing::Test {
protected:
    // The arguments are appended as plain text after --data-dir, so a path inside them must
    // already be quoted by the caller.
    ProcessRun Korvex(const std::string& args, const std::string& env = "") {
        return test::RunKorvex("--data-dir " + Quote(folder.path().string()) + " " + args, scratch.path(),
                               env);
    }
    // Parses the built-in data inside the test process, so expected ranges and kinds follow that
    // data when missions are added or retargeted.
    static MissionCatalog BuiltinCatalog() {
        Dictionary shared;
        TextLoader::LoadText(BuiltinData::ReadText("SharedData.txt"), shared);
        return MissionCatalog::FromShared(shared);
    }
    // A log that can't be read comes back as no lines at all, so callers check for empty before
    // using the first one.
    std::vector<std::string> LogLines() const {
        std::vector<std::string> lines;
        std::istringstream in(Storage::ReadFile(folder / "korvex.log").value_or(""));
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }
    test::TempFolder folder;
    test::TempFolder scratch;
};

// The rows are out of order on purpose: numbers must come out sorted. Missionx has no number, so
// it is dropped along with its Van. Tank, targeted twice, is listed once, and Enemy stands for
// five separate kinds.
TEST(MissionCatalogTest, ReadsMissionNumbersAndTheKindsTheirTargetsCount) {
    Dictionary shared;
    TextLoader::LoadText(
        "Missions_Begin\n"
        "Mission3 [#target: Tank, #targetAmount: 1]\n"
        "Mission0 [#target: RedBarrel, #targetAmount: 3]\n"
        "Mission1 [#target: Enemy, #targetAmount: 5]\n"
        "Mission7 [#target: Tank, #targetAmount: 2]\n"
        "Missionx [#target: Van, #targetAmount: 2]\n"
        "Missions_End\n",
        shared);
    const MissionCatalog c = MissionCatalog::FromShared(shared);
    EXPECT_EQ(c.missions, (std::vector<int>{0, 1, 3, 7}));
    EXPECT_EQ(c.kinds, (std::vector<std::string>{"EnemyArmored", "EnemyDurod", "EnemySoldier", "EnemySuit",
                                                 "EnemySwat", "RedBarrel", "Tank"}));
    // Only neighbouring numbers join into a range: 0 and 1 become "0-1", while 3 and 7 stand
    // alone.
    EXPECT_EQ(c.RangeText(), "0-1, 3, 7");
    EXPECT_EQ(MissionCatalog{}.RangeText(), "none");
    EXPECT_EQ((MissionCatalog{{0, 1, 2, 3}, {}}).RangeText(), "0-3");
}

TEST_F(CommandLineTest, BadCombinationsAndUnknownKindsExitTwoSayingWhy) {
    const MissionCatalog catalog = BuiltinCatalog();
    ASSERT_FALSE(catalog.kinds.empty());
    struct Case {
        std::string args, env, message;
    };
    std::string kinds;
    // Joined in catalog order, because the message is compared letter for letter.
    for (const std::string& k : catalog.kinds) kinds += (kinds.empty() ? "" : ", ") + k;
    const std::vector<Case> cases = {
        {"--headless --screenshot " + Quote((scratch / "x.png").string()), "",
         "--screenshot: needs the window (it writes the rendered frame, and --headless renders none); leave "
         "out "
         "--headless\n"},
        {"--headless --mission 1 --report Nope", "",
         "--report: no mission counts the kind \"Nope\"; the mission data has " + kinds + "\n"},
        // The window is refused the same way, before it opens.
        {"--frames 1 --report Tank --report Nope:2", "SDL_VIDEODRIVER=offscreen",
         "--report: no mission counts the kind \"Nope\"; the mission data has " + kinds + "\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        const ProcessRun run = Korvex(c.args, c.env);
        EXPECT_EQ(run.status, 2);
        EXPECT_EQ(run.out, "");
        // Only the first line of the error output is compared, its newline included. With no
        // newline, npos + 1 wraps to 0, the text is empty and the check fails.
        EXPECT_EQ(run.err.substr(0, run.err.find('\n') + 1), c.message);
        EXPECT_FALSE(std::filesystem::exists(scratch / "x.png"));
    }
}

// At 60 frames a second, 1e18 seconds is more frames than a 64-bit integer holds, and 1e300 is
// beyond a float. The plain 10 gives 600 frames, enough to reach frame 300.
TEST_F(CommandLineTest, HugeOrInfiniteSecondsAreNoLimit) {
    // Mission 0 completes at frame 300 of its run only if the run lasts that long.
    for (const char* seconds : {"1e18", "inf", "1e300", "10"}) {
        SCOPED_TRACE(seconds);
        const ProcessRun run =
            Korvex(std::string("--headless --mission 0 --report RedBarrel:3@300 --seconds ") + seconds);
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_NE(run.out.find("\"result\":\"complete\""), std::string::npos) << run.out;
        EXPECT_NE(run.out.find("\"frames\":300,"), std::string::npos) << run.out;
    }
    // A small limit still ends the run first.
    const ProcessRun shortRun = Korvex("--headless --mission 0 --report RedBarrel:3@300 --seconds 1");
    // One second is 60 frames, so the report due at frame 300 never comes and the mission is still
    // running.
    EXPECT_NE(shortRun.out.find("\"result\":\"running\""), std::string::npos) << shortRun.out;
    EXPECT_NE(shortRun.out.find("\"frames\":60,"), std::string::npos) << shortRun.out;
}

TEST_F(CommandLineTest, HelpNamesTheDataMissionRangeAndVersionPrintsTheVersion) {
    const ProcessRun help = Korvex("--help");
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.out.find("the data has missions " + BuiltinCatalog().RangeText()), std::string::npos)
        << help.out;
    EXPECT_NE(help.out.find("--version"), std::string::npos);
    const ProcessRun version = Korvex("--version");
    EXPECT_EQ(version.status, 0);
    // The whole output must match, so any extra line printed with the version fails here.
    EXPECT_EQ(version.out, std::string("korvex ") + KORVEX_VERSION + "\n");
}

// Both runs write to the same log, so the second must add to it: the first run's messages are
// looked for afterwards.
TEST_F(CommandLineTest, TheLogNamesEachRunAndEachMissionsStartAndEndWithTimes) {
    ASSERT_EQ(Korvex("--headless --mission 0 --report RedBarrel:3@10=50").status, 0);
    ASSERT_EQ(Korvex("--headless --mission 2 --frames 20").status, 0);
    const std::vector<std::string> lines = LogLines();
    ASSERT_FALSE(lines.empty());
    // A UTC time to the millisecond, then the message, which is captured without its stamp.
    const std::regex stamped(R"(^\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}Z (.*)$)");
    std::vector<std::string> messages;
    for (const std::string& line : lines) {
        std::smatch m;
        ASSERT_TRUE(std::regex_match(line, m, stamped)) << line;
        messages.push_back(m[1]);
    }
    const std::string folderText = std::filesystem::absolute(folder.path()).string();
    // Searching backwards from position 0 can only match at the very start, which makes this a
    // prefix test.
    EXPECT_EQ(
        messages.front().rfind(std::string("[korvex] korvex ") + KORVEX_VERSION + " started with \"", 0), 0u)
        << messages.front();
    // Compares whole messages, so a different score or time is not found.
    const auto has = [&](const std::string& text) {
        return std::find(messages.begin(), messages.end(), text) != messages.end();
    };
    int runs = 0;
    for (const std::string& m : messages)
        if (m.rfind("[korvex] korvex ", 0) == 0) {
            ++runs;
            EXPECT_NE(m.find("; data folder " + folderText + ", built-in data "), std::string::npos) << m;
            EXPECT_NE(m.find("--headless --mission "), std::string::npos) << m;
        }
    EXPECT_EQ(runs, 2);
    EXPECT_TRUE(has("[MissionManager] Mission 0 started"));
    // Three barrels at 50 each score 150. Frame 10 at 60 a second is 166.67 ms, logged without
    // rounding up.
    EXPECT_TRUE(has("[MissionManager] Mission 0 complete: score 150, time 166 ms"));
    EXPECT_TRUE(has("[MissionManager] Mission 2 started"));
    EXPECT_TRUE(
        has("[HeadlessMission] Mission 2 still running when the run's 20 frames were up: score 0, time "
            "333 ms"));
}

}  // namespace
}  // namespace kx
