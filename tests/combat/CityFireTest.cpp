// The game binary headless in mission 0: the hero turns towards the red barrels of the mission and
// holds the trigger; the city's props break and report to the mission. Without firing nothing does.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "tests/KorvexProcess.h"
#include "tests/TempFolder.h"

namespace kx {
namespace {

int ScoreOf(const std::string& line) {
    const size_t at = line.find("\"score\":");
    return at == std::string::npos ? -1 : std::stoi(line.substr(at + 8));
}

class CityFireTest : public ::testing::Test {
protected:
    test::ProcessRun Play(const std::string& timeline) {
        const std::filesystem::path file = scratch.path() / "input.txt";
        std::ofstream(file) << timeline;
        return test::RunKorvex("--headless --seed 3 --data-dir " + test::Quote(folder.path().string()) +
                                   " --mission 0 --frames 120 --input " + test::Quote(file.string()),
                               scratch.path());
    }
    test::TempFolder folder, scratch;
};

TEST_F(CityFireTest, ShootingTheStreetBreaksItsPropsAndScores) {
    // He starts on the quay's street looking out to sea: a half turn faces the block's barrels.
    const std::string turn =
        "korvex-input 1\nframe 0\nscreen 1280 720\nframe 2\nmousedelta 1200 0\nframe 3\nmousedelta 0 0\n";
    test::ProcessRun idle = Play(turn);
    ASSERT_EQ(idle.status, 0) << idle.err;
    EXPECT_EQ(ScoreOf(idle.out), 0) << idle.out;
    test::ProcessRun firing = Play(turn + "frame 5\nkey Mouse0 down\n");
    ASSERT_EQ(firing.status, 0) << firing.err;
    // A red barrel (50) goes up and takes neighbours with it.
    EXPECT_GE(ScoreOf(firing.out), 50) << firing.out;
    EXPECT_EQ(firing.err, "");
}

}  // namespace
}  // namespace kx
