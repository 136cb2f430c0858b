// The game binary with a window on SDL's offscreen driver: --screenshot writes the city's picture.
#include <sys/wait.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/render/Image.h"
#include "tests/TempFolder.h"
#include "tests/render/PictureCheck.h"

namespace kx {
namespace {

std::string ReadText(const std::filesystem::path& file) {
    std::ifstream in(file);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

int RunKorvex(const std::string& args) {
    const std::string command = "SDL_VIDEODRIVER=offscreen '" + std::string(KORVEX_BINARY) + "' " + args;
    const int raw = std::system(command.c_str());
    return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
}

// The game starts at the menu over the city; after its fade-in the city shows round the panel.
TEST(WindowRunTest, ScreenshotOfTheGameSceneIsTheCity) {
    test::TempFolder folder;
    const auto shot = folder.path() / "shot.png";
    const std::string args = "--data-dir '" + (folder.path() / "data").string() + "' --screenshot '" +
                             shot.string() + "' --frames 60 2>'" + (folder.path() / "err").string() + "'";
    ASSERT_EQ(RunKorvex(args), 0) << ReadText(folder.path() / "err");
    const Image img = ReadPng(shot);
    EXPECT_EQ(img.width, 1280);
    EXPECT_EQ(img.height, 720);
    ExpectCityPicture(img);
}

// After the fades from black: the menu over the city, and the mission's street.
TEST(WindowRunTest, MissionRunLooksFromTheSpawnPoint) {
    test::TempFolder folder;
    auto shoot = [&](const std::string& extra, const char* name) {
        const auto shot = folder.path() / name;
        const std::string args = "--data-dir '" + (folder.path() / "data").string() + "' --screenshot '" +
                                 shot.string() + "' --frames 60 " + extra + " 2>>'" +
                                 (folder.path() / "err").string() + "'";
        EXPECT_EQ(RunKorvex(args), 0) << ReadText(folder.path() / "err");
        return ReadPng(shot);
    };
    const Image overview = shoot("", "overview.png");
    const Image mission = shoot("--mission 1", "mission.png");
    ASSERT_EQ(mission.width, 1280);
    EXPECT_GT(EdgeShare(mission, 0, mission.height), 0.002);  // a street scene, not a blank frame
    EXPECT_NE(overview.pixels, mission.pixels);
}

TEST(WindowRunTest, ARecordedFreeCameraFlightReplaysToTheSamePicture) {
    test::TempFolder folder;
    // F1 at the first frame, then forward and a turn: what a player would do by hand. (Not F3: its
    // overlay shows wall-clock times.)
    const auto script = folder.path() / "script.txt";
    std::ofstream(script) << "korvex-input 1\nframe 0\ndt 0.0166667\nscreen 1280 720\nkey F1 tap\n"
                             "frame 1\nkey W down\nframe 12\nmousedelta 150 -40\nframe 24\n";
    auto shoot = [&](const std::string& extra, const char* name) {
        const auto shot = folder.path() / name;
        const std::string args = "--data-dir '" + (folder.path() / "data").string() + "' --screenshot '" +
                                 shot.string() + "' --frames 24 " + extra + " 2>>'" +
                                 (folder.path() / "err").string() + "'";
        EXPECT_EQ(RunKorvex(args), 0) << ReadText(folder.path() / "err");
        return ReadPng(shot);
    };
    const auto recorded = folder.path() / "recorded.txt";
    const Image untouched = shoot("", "untouched.png");
    const Image flown =
        shoot("--input '" + script.string() + "' --record '" + recorded.string() + "'", "flown.png");
    const Image replayed = shoot("--input '" + recorded.string() + "'", "replayed.png");
    ASSERT_EQ(flown.width, 1280);
    EXPECT_NE(flown.pixels, untouched.pixels);  // the flight moved the view
    EXPECT_EQ(replayed.pixels, flown.pixels);
}

TEST(WindowRunTest, UnwritableScreenshotIsAnErrorNamingTheFile) {
    test::TempFolder folder;
    const std::string args = "--data-dir '" + (folder.path() / "data").string() +
                             "' --screenshot /nonexistent-folder/shot.png 2>'" +
                             (folder.path() / "err").string() + "'";
    EXPECT_EQ(RunKorvex(args), 1);
    const std::string text = ReadText(folder.path() / "err");
    EXPECT_NE(text.find("/nonexistent-folder/shot.png"), std::string::npos) << text;
}

}  // namespace
}  // namespace kx

namespace kx {
namespace {

// The hero in a window: the camera set follows him, so his blue suit fills the middle of the lower
// half, standing and after keys walked and turned him (the keys go through the device layer, as a
// keyboard's do).
TEST(WindowRunTest, TheCameraFollowsTheHeroAsKeysWalkHim) {
    test::TempFolder folder;
    const auto timeline = folder.path() / "walk.txt";
    {
        std::ofstream out(timeline);
        out << "korvex-input 1\nframe 0\nkey W down\nframe 40\naxis \"Mouse X\" 3\nframe 55\naxis \"Mouse "
               "X\" 0\n";
    }
    auto shoot = [&](const std::string& extra, const char* name) {
        const auto shot = folder.path() / name;
        const std::string args = "--data-dir '" + (folder.path() / "data").string() +
                                 "' --mission 1 --screenshot '" + shot.string() + "' --frames 70 " + extra +
                                 " 2>>'" + (folder.path() / "err").string() + "'";
        EXPECT_EQ(RunKorvex(args), 0) << ReadText(folder.path() / "err");
        return ReadPng(shot);
    };
    const Image standing = shoot("", "standing.png");
    const Image walked = shoot("--input '" + timeline.string() + "'", "walked.png");
    for (const Image* img : {&standing, &walked}) {
        ASSERT_EQ(img->width, 1280);
        const Rgb torso = Mean(*img, 470, 460, 520, 520);
        EXPECT_GT(torso.b, torso.r + 25.0) << torso.r << " " << torso.g << " " << torso.b;
        EXPECT_GT(torso.b, 70.0);
    }
    EXPECT_NE(standing.pixels, walked.pixels);  // the street around him changed
}

}  // namespace
}  // namespace kx
