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

TEST(WindowRunTest, ScreenshotOfTheGameSceneIsTheCity) {
    test::TempFolder folder;
    const auto shot = folder.path() / "shot.png";
    const std::string args = "--data-dir '" + (folder.path() / "data").string() + "' --screenshot '" +
                             shot.string() + "' --frames 3 2>'" + (folder.path() / "err").string() + "'";
    ASSERT_EQ(RunKorvex(args), 0) << ReadText(folder.path() / "err");
    const Image img = ReadPng(shot);
    EXPECT_EQ(img.width, 1280);
    EXPECT_EQ(img.height, 720);
    ExpectCityPicture(img);
}

TEST(WindowRunTest, MissionRunLooksFromTheSpawnPoint) {
    test::TempFolder folder;
    auto shoot = [&](const std::string& extra, const char* name) {
        const auto shot = folder.path() / name;
        const std::string args = "--data-dir '" + (folder.path() / "data").string() + "' --screenshot '" +
                                 shot.string() + "' --frames 3 " + extra + " 2>>'" +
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
