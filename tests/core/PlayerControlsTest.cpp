// The player's controls file at start-up: a mission walked with rebound keys ends where the same
// walk with the default keys ends; a bad file is one warning each and the defaults play.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <string>

#include "platform/Storage.h"
#include "tests/KorvexProcess.h"
#include "tests/TempFolder.h"

namespace kx {
namespace {

struct Walk {
    test::ProcessRun run;
    nlohmann::json line;
};

// Two seconds on the forward key, then a second on the right strafe key.
Walk WalkWith(const char* forward, const char* right, const std::string& controls) {
    // The data folder holds the controls file, if there is one; the timeline and the process
    // output go to scratch, apart from the game's data.
    test::TempFolder folder, scratch;
    // Empty text means no controls file at all, which is how the default keys are tested.
    if (!controls.empty()) Storage::WriteFileAtomic(folder.path() / "controls.json", controls);
    const std::filesystem::path timeline = scratch.path() / "walk.txt";
    // At 60 frames a second, 120 frames are two seconds and the next 60 are one. Forward is
    // released on the frame where strafe goes down. The run of 240 frames leaves 60 with no key
    // held.
    Storage::WriteFileAtomic(timeline, std::string("korvex-input 1\nframe 0\nkey ") + forward +
                                           " down\nframe 120\nkey " + forward + " up\nkey " + right +
                                           " down\nframe 180\nkey " + right + " up\n");
    Walk w;
    w.run = test::RunKorvex("--headless --mission 20 --frames 240 --data-dir " +
                                test::Quote(folder.path().string()) + " --input " +
                                test::Quote(timeline.string()),
                            scratch.path());
    // With false as the last argument, bad JSON gives a discarded value instead of an exception,
    // so the caller's is_object check fails and prints the output.
    w.line = nlohmann::json::parse(w.run.out, nullptr, false);
    return w;
}

TEST(PlayerControlsTest, ReboundKeysWalkTheHeroAsTheDefaultsDo) {
    const Walk defaults = WalkWith("W", "D", "");
    const Walk rebound =
        WalkWith("I", "L", R"({"controls": {"Vertical+keys": ["I"], "Horizontal+keys": ["L"]}})");
    // Without this run, the equality below would also hold if the hero ignored the keys and stood
    // still.
    const Walk unbound = WalkWith("I", "L", "");
    for (const Walk* w : {&defaults, &rebound, &unbound}) {
        ASSERT_EQ(w->run.status, 0) << w->run.err;
        ASSERT_TRUE(w->line.is_object() && w->line.contains("hero")) << w->run.out;
    }
    EXPECT_EQ(rebound.line["hero"], defaults.line["hero"]) << rebound.run.out << "\n" << defaults.run.out;
    EXPECT_NE(unbound.line["hero"], defaults.line["hero"]) << "I and L do nothing by default";
    EXPECT_EQ(rebound.run.err.find("[Controls]"), std::string::npos) << rebound.run.err;
}

TEST(PlayerControlsTest, ADamagedFileIsOneWarningAndTheDefaultsPlay) {
    // The text is cut off after the colon, so it is not valid JSON.
    const Walk damaged = WalkWith("W", "D", "{\"controls\": ");
    const Walk defaults = WalkWith("W", "D", "");
    ASSERT_EQ(damaged.run.status, 0) << damaged.run.err;
    EXPECT_EQ(damaged.line["hero"], defaults.line["hero"]);
    const std::string warning = "controls.json is damaged";
    const size_t at = damaged.run.err.find(warning);
    EXPECT_NE(at, std::string::npos) << damaged.run.err;
    // The search goes on from just past the first hit, so a repeated warning would be found.
    EXPECT_EQ(damaged.run.err.find(warning, at + 1), std::string::npos) << "one warning";
}

}  // namespace
}  // namespace kx
