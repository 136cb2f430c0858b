// The interface's screens in a window: the menu, the HUD in a mission, pause, results and game over,
// each shot by the game binary and checked for its own panel. The pictures stay in
// build/<preset>/screens/ for a look (CI keeps them).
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

struct Shot {
    const char* name;
    const char* args;   // mission and frames
    const char* input;  // timeline text ("" none)
    // A region (x0, y0, x1, y1, from the top left) where the panel's colour shows.
    int x0, y0, x1, y1;
    enum class Expect { Blue, Green, Red, HudBar } expect;
};

bool Looks(const Rgb& m, Shot::Expect e) {
    switch (e) {
        case Shot::Expect::Blue:  // the blue buttons of a menu column
            return m.b > m.r + 40 && m.b > 80;
        case Shot::Expect::Green:  // "Mission complete"
            return m.g > m.r + 20 && m.g > m.b + 20;
        case Shot::Expect::Red:  // "Mission failed"
            return m.r > m.g + 20 && m.r > m.b + 20;
        case Shot::Expect::HudBar:  // the red health bar
            return m.r > 120 && m.r > m.g + 60;
    }
    return false;
}

TEST(ScreensShotTest, EachScreenShowsItsOwnPanel) {
    test::TempFolder folder;
    const std::filesystem::path data = folder.path() / "data";
    std::filesystem::create_directories(data);
    // Cheats on, for K (win) and L (lose); a language stored, so the menu opens without asking.
    {
        std::ifstream in(std::filesystem::path(KORVEX_SOURCE_DIR) / "data/Globals.txt");
        std::ofstream out(data / "Globals.txt");
        for (std::string line; std::getline(in, line);)
            out << (line == "Cheats false" ? "Cheats true" : line) << "\n";
    }
    const std::filesystem::path keep = std::filesystem::path(KORVEX_BINARY).parent_path() / "screens";
    std::filesystem::create_directories(keep);
    const Shot shots[] = {
        {"language", "--frames 60", "", 320, 200, 600, 240, Shot::Expect::Blue},
        {"menu", "--frames 60", "", 120, 250, 400, 290, Shot::Expect::Blue},
        {"hud", "--mission 1 --frames 70", "", 60, 650, 320, 668, Shot::Expect::HudBar},
        {"pause", "--mission 1 --frames 120", "frame 40\nkey P down\nframe 42\nkey P up\n", 500, 250, 780,
         290, Shot::Expect::Blue},
        {"results", "--mission 1 --frames 220", "frame 30\nkey K down\nframe 32\nkey K up\n", 420, 72, 820,
         108, Shot::Expect::Green},
        {"gameover", "--mission 1 --frames 220", "frame 30\nkey L down\nframe 32\nkey L up\n", 440, 182, 840,
         218, Shot::Expect::Red},
    };
    std::vector<Image> pictures;
    for (const Shot& s : shots) {
        SCOPED_TRACE(s.name);
        std::string input;
        if (*s.input) {
            const auto timeline = folder.path() / (std::string(s.name) + ".txt");
            std::ofstream(timeline) << "korvex-input 1\n" << s.input;
            input = " --input '" + timeline.string() + "'";
        }
        const auto shot = keep / (std::string(s.name) + ".png");
        const std::string command = "SDL_VIDEODRIVER=offscreen '" + std::string(KORVEX_BINARY) +
                                    "' --data-dir '" + data.string() + "' " + s.args + input +
                                    " --screenshot '" + shot.string() + "' 2>>'" +
                                    (folder.path() / "err").string() + "'";
        const int raw = std::system(command.c_str());
        ASSERT_TRUE(WIFEXITED(raw) && WEXITSTATUS(raw) == 0) << command;
        const Image img = ReadPng(shot);
        ASSERT_EQ(img.width, 1280);
        const Rgb m = Mean(img, s.x0, s.y0, s.x1, s.y1);
        EXPECT_TRUE(Looks(m, s.expect)) << m.r << " " << m.g << " " << m.b;
        EXPECT_GT(EdgeShare(img, 0, img.height), 0.002) << "not a blank frame";
        for (const Image& before : pictures) EXPECT_NE(before.pixels, img.pixels) << "not the previous panel";
        pictures.push_back(img);
    }

    // The menu's own panels in one run, clicked through from the menu (the language is stored now):
    // the shop, the achievements, the settings, the weapon shop, a weapon bought and its upgrade
    // screen, and the mission list. Pointer positions are pixels from the bottom left.
    struct Panel {
        const char* name;
        int frame;
    };
    const Panel panels[] = {{"shop", 40},     {"achievements", 190}, {"settings", 225},
                            {"weapons", 260}, {"upgrade", 290},      {"levels", 325}};
    const char* walk =
        "frame 20\nmouse 260 463\nkey Mouse0 down\nframe 21\nkey Mouse0 up\n"  // Shop
        "frame 45\nkey Escape tap\n"
        "frame 55\nmouse 260 395\nkey Mouse0 down\nframe 56\nkey Mouse0 up\n"  // Achievements
        "frame 195\nkey Escape tap\n"
        "frame 205\nmouse 800 106\nkey Mouse0 down\nframe 206\nkey Mouse0 up\n"  // the strip's settings
        "frame 230\nkey Escape tap\n"
        "frame 240\nmouse 260 530\nkey Mouse0 down\nframe 241\nkey Mouse0 up\n"  // Play
        "frame 265\nmouse 640 240\nkey Mouse0 down\nframe 266\nkey Mouse0 up\n"  // buy the Magnum
        "frame 275\nkey Mouse0 down\nframe 276\nkey Mouse0 up\n"                 // then upgrade it
        "frame 295\nkey Escape tap\n"
        "frame 305\nmouse 790 105\nkey Mouse0 down\nframe 306\nkey Mouse0 up\n";  // on to the missions
    const auto timeline = folder.path() / "panels.txt";
    std::ofstream(timeline) << "korvex-input 1\n" << walk;
    std::string shotsAt;
    for (const Panel& p : panels)
        if (p.frame != panels[std::size(panels) - 1].frame)
            shotsAt += " --shot-at " + std::to_string(p.frame) + ":'" +
                       (keep / (std::string(p.name) + ".png")).string() + "'";
    const std::string command =
        "SDL_VIDEODRIVER=offscreen '" + std::string(KORVEX_BINARY) + "' --data-dir '" + data.string() +
        "' --frames " + std::to_string(panels[std::size(panels) - 1].frame) + " --input '" +
        timeline.string() + "'" + shotsAt + " --screenshot '" + (keep / "levels.png").string() + "' 2>>'" +
        (folder.path() / "err").string() + "'";
    const int raw = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(raw) && WEXITSTATUS(raw) == 0) << command;
    const Image menu = pictures[1];
    for (size_t i = 0; i < std::size(panels); ++i) {
        SCOPED_TRACE(panels[i].name);
        const Image img = ReadPng(keep / (std::string(panels[i].name) + ".png"));
        ASSERT_EQ(img.width, 1280);
        EXPECT_GT(EdgeShare(img, 0, img.height), 0.002) << "not a blank frame";
        EXPECT_NE(img.pixels, menu.pixels) << "not the menu";
        // The panel's dark backdrop covers the middle of the screen, where the menu shows the city.
        const Rgb middle = Mean(img, 560, 330, 720, 390);
        const Rgb before = Mean(menu, 560, 330, 720, 390);
        EXPECT_LT(middle.r + middle.g + middle.b, before.r + before.g + before.b) << "a panel over the city";
        if (i > 0) {
            const Image previous = ReadPng(keep / (std::string(panels[i - 1].name) + ".png"));
            EXPECT_NE(img.pixels, previous.pixels) << "not the previous panel";
        }
    }
}

}  // namespace
}  // namespace kx
