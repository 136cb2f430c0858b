#pragma once
// Scenes by name: <scene folder>/<name>.json in the scene format (SceneData.h). Loading a scene
// replaces every object not kept across loads (DontDestroyOnLoad) at the end of the frame.
//
// Background loading is simulated so a headless run repeats exactly: the file is read and parsed on
// the frame after the request (progress 0 -> 0.9), then the operation waits for
// allowSceneActivation and the scene replaces the current one at the end of that frame (progress 1,
// isDone).
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace kx {

class AsyncOperation {
public:
    // 0 when requested, 0.9 once the scene is read and waiting to activate, 1 when done.
    float progress() const { return progress_; }
    bool isDone() const { return done_; }
    // While false the read scene waits; set it to let the scene take over.
    bool allowSceneActivation = true;
    // The error that stopped the load ("" while none).
    const std::string& error() const { return error_; }

private:
    friend class SceneManager;
    float progress_ = 0.0f;
    bool done_ = false;
    std::string error_;
};

class SceneManager {
public:
    static void SetSceneFolder(std::filesystem::path folder);
    static const std::filesystem::path& SceneFolder();
    static std::filesystem::path ScenePath(std::string_view name);

    // Replaces the current scene by name at the end of this frame.
    static void LoadScene(std::string_view name);
    // Replaces the current scene now (not from inside a frame): start-up and tests.
    static void LoadSceneNow(std::string_view name);
    static std::shared_ptr<AsyncOperation> LoadSceneAsync(std::string_view name);

    // The scene exists and can be loaded (streamed scenes are always complete here).
    static bool CanStreamedLevelBeLoaded(std::string_view name);
    // The name of the scene loaded last ("" before any).
    static const std::string& activeSceneName();
    // Scenes loaded so far, in order (for tests and the start-up report).
    static int loadCount();

    // The first load that failed since the last Reset ("" while none): a bad file or an unknown
    // scene. The failure is also logged; the current scene stays cleared.
    static const std::string& failure();

    // Called after each scene is built, with its name.
    static int AddLoadedHook(std::function<void(std::string_view)> hook);
    static void RemoveLoadedHook(int id);

    static void Reset();  // folder kept; no active scene, no failure, no hooks
};

}  // namespace kx
