// Every mission starts somewhere that looks like its own place: the spawn views of the game binary
// (--mission N --screenshot, fixed frames) differ from each other pair by pair.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <future>
#include <string>
#include <vector>

#include "platform/render/Image.h"
#include "tests/KorvexProcess.h"
#include "tests/TempFolder.h"

namespace kx {
namespace {

constexpr int kMissions = 21;

// Share of pixels where some channel differs by more than 24 of 255.
double DifferentShare(const Image& a, const Image& b) {
    size_t differ = 0;
    const size_t n = size_t(a.width) * size_t(a.height);
    for (size_t i = 0; i < n; ++i) {
        const uint8_t *p = &a.pixels[i * 4], *q = &b.pixels[i * 4];
        differ += std::abs(p[0] - q[0]) > 24 || std::abs(p[1] - q[1]) > 24 || std::abs(p[2] - q[2]) > 24;
    }
    return double(differ) / double(n);
}

TEST(MissionViewsTest, EveryPairOfSpawnViewsDiffersInAThirdOfThePicture) {
    test::TempFolder folder;
    std::vector<Image> views(kMissions);
    std::vector<std::string> errors(kMissions);
    const auto shoot = [&](int m) {
        std::string name = "mission";
        name += std::to_string(m);
        const auto dir = folder.path() / name;
        std::filesystem::create_directories(dir);
        const auto shot = dir / "view.png";
        std::string args = "--data-dir ";
        args += test::Quote((dir / "data").string());
        args += " --mission ";
        args += std::to_string(m);
        args += " --screenshot ";
        args += test::Quote(shot.string());
        args += " --frames 90";  // past the interface's fade from black
        const test::ProcessRun run = test::RunKorvex(args, dir, "SDL_VIDEODRIVER=offscreen");
        if (run.status != 0)
            errors[size_t(m)] = run.err;
        else
            views[size_t(m)] = ReadPng(shot);
    };
    // Four at a time: each is a software-rendered window.
    for (int first = 0; first < kMissions; first += 4) {
        std::vector<std::future<void>> batch;
        for (int m = first; m < std::min(first + 4, kMissions); ++m)
            batch.push_back(std::async(std::launch::async, shoot, m));
        for (auto& f : batch) f.get();
    }
    for (int m = 0; m < kMissions; ++m) {
        ASSERT_EQ(errors[size_t(m)], "") << "mission " << m;
        ASSERT_EQ(views[size_t(m)].width, 1280) << "mission " << m;
    }
    double smallest = 1;
    int sa = -1, sb = -1;
    for (int a = 0; a < kMissions; ++a)
        for (int b = a + 1; b < kMissions; ++b) {
            const double share = DifferentShare(views[size_t(a)], views[size_t(b)]);
            EXPECT_GE(share, 0.30) << "missions " << a << " and " << b;
            if (share < 0.4) std::printf("missions %d and %d: %.1f %%\n", a, b, 100 * share);
            if (share < smallest) {
                smallest = share;
                sa = a;
                sb = b;
            }
        }
    std::printf("smallest difference: missions %d and %d, %.1f %% of pixels\n", sa, sb, 100 * smallest);
}

}  // namespace
}  // namespace kx
