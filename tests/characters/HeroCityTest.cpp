// The hero in the real city, through the game binary: a scripted timeline walks him from mission
// 1's spawn point, turns him with the look axis and walks him on; the run's line says where he ended.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <cmath>
#include <string>

#include "platform/Storage.h"
#include "tests/KorvexProcess.h"
#include "tests/TempFolder.h"

namespace kx {
namespace {

TEST(HeroCityTest, ATimelineWalksHimToAKnownPlace) {
    test::TempFolder folder, scratch;
    const std::filesystem::path timeline = scratch.path() / "walk.txt";
    // 3 s ahead, a 90 degree right turn (12 frames of 7.5 degrees at sensitivity 1), 1 s ahead.
    Storage::WriteFileAtomic(timeline,
                             "korvex-input 1\n"
                             "frame 0\naxis Vertical 1\n"
                             "frame 180\naxis Vertical 0\naxis \"Mouse X\" 7.5\n"
                             "frame 192\naxis \"Mouse X\" 0\naxis Vertical 1\n"
                             "frame 252\naxis Vertical 0\n");
    const test::ProcessRun run = test::RunKorvex("--headless --mission 20 --frames 300 --data-dir " +
                                                     test::Quote(folder.path().string()) + " --input " +
                                                     test::Quote(timeline.string()),
                                                 scratch.path());
    ASSERT_EQ(run.status, 0) << run.err;
    const nlohmann::json line = nlohmann::json::parse(run.out);
    ASSERT_TRUE(line.contains("hero")) << run.out;
    const float x = line["hero"][0], z = line["hero"][2];
    // On the runway: he starts at (235, 247) facing west (the spawn's 0 degrees less his -90): 22.5 m
    // at 7.5 m/s that way, then 7.5 m north.
    EXPECT_NEAR(x, 235.0f - 22.5f, 0.1f) << run.out;
    EXPECT_NEAR(z, 247.0f + 7.5f, 0.1f) << run.out;
    EXPECT_EQ(line["result"], "running");
}

}  // namespace
}  // namespace kx
