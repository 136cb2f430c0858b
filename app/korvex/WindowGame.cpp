/*
 * Plays the game in a desktop window and turns the outcome into an exit status: 0 after a normal
 * run, 1 for a failure caught here or reported by Open, 2 without a display. The order of steps
 * matters. The display is probed before startUp, so a machine without one stops early; startUp
 * precedes the window options, which read Scripts::data(); and the view and mission are set up
 * once "Game" has been loaded.
 */
#include "WindowGame.h"

#include <cstdio>
#include <exception>

#include "core/BuiltinData.h"
#include "core/Data.h"
#include "core/Scripts.h"
#include "flow/LaunchMission.h"
#include "platform/Application.h"
#include "platform/GameObject.h"
#include "platform/LinkOpener.h"
#include "platform/Log.h"
#include "platform/SceneManager.h"
#include "platform/Window.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"

namespace kx {

namespace {

constexpr std::string_view kViewName = "WindowView";

// Until the scene brings its own camera rig and sun, the window looks over the city from above.
void AddViewIfMissing() {
    // Sun and camera are checked separately, so a scene with only one of them gets just the other.
    if (!Light::Sun()) {
        GameObject* sun = GameObject::Create("SunLight");
        sun->transform()->SetEulerAngles({50, -60, 0});
        sun->AddComponent<Light>();
    }
    if (!Camera::main()) {
        GameObject* cam = GameObject::Create(std::string(kViewName));
        cam->SetTag("MainCamera");
        // The yaw of 41 turns the view back towards the origin: atan2(150, 170) is about 41
        // degrees.
        cam->transform()->SetPosition({-150, 60, -170});
        cam->transform()->SetEulerAngles({18, 41, 0});
        cam->AddComponent<Camera>();
    }
}

}  // namespace

int RunWindow(const CommandLine& options, const std::function<void()>& startUp) {
    std::string error;
    // Captures error by reference, so it prints whatever the probe or Open wrote last.
    const auto noDisplay = [&error] {
        std::fprintf(stderr,
                     "korvex: %s; run with --headless (no window), or set SDL_VIDEODRIVER=offscreen for an "
                     "off-screen window\n",
                     error.c_str());
        return 2;
    };
    if (!Window::DisplayAvailable(error)) return noDisplay();
    try {
        startUp();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "korvex: %s\n", e.what());
        return 1;
    }
    Window window;
    WindowOptions wo;
    wo.fullscreen = options.fullscreen;
    const Data& data = *Scripts::data();
    wo.fullscreenWidth = data.fullScreenWidth;
    wo.fullscreenHeight = data.fullScreenHeight;
    wo.targetFrameRate = data.targetFrameRate;
    const Window::Status status = window.Open(wo, error);
    if (status == Window::Status::NoDisplay) return noDisplay();
    if (status != Window::Status::Open) {
        std::fprintf(stderr, "korvex: %s\n", error.c_str());
        return 1;
    }
    try {
        // Links go to the desktop's opener, http(s) only; headless runs only log them.
        Application::SetUrlOpener([](std::string_view url) {
            // With no captures and its own error string, the opener stays valid after RunWindow
            // returns.
            std::string error;
            if (!LinkOpener::OpenOnDesktop(url, &error)) Log::Warning("[Links] " + error);
        });
        Materials::SetDataFolder(BuiltinData::Folder());
        if (SceneManager::SceneFolder().empty())
            SceneManager::SetSceneFolder(BuiltinData::Folder() / "Scenes");
        // The start-up scenes usually end in "Game" already.
        if (SceneManager::activeSceneName() != "Game") SceneManager::LoadSceneNow("Game");
        AddViewIfMissing();
        if (options.mission) {
            LaunchMission(*options.mission);
        }
        WindowRun run;
        // A count of 0 sets no limit; main has already made it 1 for a screenshot without
        // --frames.
        run.frames = options.frames ? int(*options.frames) : 0;
        run.fixedFrameTime = !options.screenshot.empty();
        run.screenshot = options.screenshot;
        run.shotsAt = options.shotsAt;
        window.Run(run);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "korvex: %s\n", e.what());
        return 1;
    }
    return 0;
}

}  // namespace kx
