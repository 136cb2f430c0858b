/*
 * Loads scenes by name from JSON files in one folder and keeps the active name, load count, first
 * failure and hooks in a single process-wide State. LoadScene queues the whole job with World,
 * LoadSceneNow does it on the spot, and LoadSceneAsync starts a routine that reads the file first
 * and queues only the build. Successful loads go through Build; exceptions from reading or
 * building are caught and go to Fail.
 */
#include "platform/SceneManager.h"

#include <utility>
#include <vector>

#include "platform/Log.h"
#include "platform/Routine.h"
#include "platform/SceneData.h"
#include "platform/World.h"

namespace kx {

namespace {

struct LoadedHook {
    int id;
    std::function<void(std::string_view)> fn;
};

struct State {
    std::filesystem::path folder;
    std::string active;
    int loads = 0;
    std::string failure;
    std::vector<LoadedHook> hooks;
    int lastHookId = 0;
};

State& S() {
    static State s;
    return s;
}

std::string DisplayName(std::string_view name) {
    const std::string folder = S().folder.filename().string();
    // With the folder "data/scenes" the name "Menu" becomes "scenes/Menu.json"; with no folder, or
    // one ending in a slash, just "Menu.json".
    return (folder.empty() ? "" : folder + "/") + std::string(name) + ".json";
}

// Read (cached) and parsed; throws SceneDataError.
std::shared_ptr<const SceneDocument> Read(std::string_view name) {
    const std::filesystem::path file = SceneManager::ScenePath(name);
    if (!std::filesystem::exists(file))
        throw SceneDataError("no scene named \"" + std::string(name) + "\" (" + file.string() + ")");
    return SceneData::Load(file, DisplayName(name));
}

void Fail(std::string_view name, const std::exception& error) {
    const std::string message =
        "[SceneManager] loading \"" + std::string(name) + "\" failed: " + error.what();
    Log::Error(message);
    if (S().failure.empty()) S().failure = message;
}

// The world is already cleared of the old scene.
void Build(const std::string& name, const SceneDocument& doc) {
    SceneData::Instantiate(doc);
    S().active = name;
    ++S().loads;
    // The copy lets a hook add or remove hooks while the loop runs; such changes count from the
    // next load.
    const std::vector<LoadedHook> hooks = S().hooks;
    for (const LoadedHook& h : hooks) h.fn(name);
}

using SetOp = std::function<void(AsyncOperation&, float, bool, std::string)>;

// The closures are made outside the routine: lambdas written inside a coroutine may capture its
// frame, which is gone by the time the scene load runs.
std::function<bool()> ActivationAllowed(std::shared_ptr<AsyncOperation> op) {
    return [op = std::move(op)] { return op->allowSceneActivation; };
}

std::function<void()> Activation(std::string name, std::shared_ptr<AsyncOperation> op,
                                 std::shared_ptr<const SceneDocument> doc, SetOp set) {
    return [name = std::move(name), op = std::move(op), doc = std::move(doc), set = std::move(set)] {
        // Progress becomes 1 only after Build returns, so hooks run before isDone is true. On
        // failure the operation keeps its progress and gets the error text.
        try {
            Build(name, *doc);
            set(*op, 1.0f, true, "");
        } catch (const std::exception& error) {
            Fail(name, error);
            set(*op, op->progress(), false, error.what());
        }
    };
}

// Taken by value so the arguments live in the coroutine frame; a view of the caller's name could
// dangle after the first wait.
Routine LoadInBackground(std::string name, std::shared_ptr<AsyncOperation> op, SetOp set) {
    co_await WaitFrames(1);
    std::shared_ptr<const SceneDocument> doc;
    std::string error;
    try {
        doc = Read(name);
    } catch (const std::exception& e) {
        Fail(name, e);
        error = e.what();
    }
    // An empty doc marks a failed read: no scene load is requested, and isDone stays false while
    // error() tells why.
    if (!doc) {
        set(*op, 0.0f, false, error);
        co_return;
    }
    set(*op, 0.9f, false, "");
    co_await WaitUntil(ActivationAllowed(op));
    World::RequestSceneLoad(Activation(name, op, doc, set));
}

}  // namespace

void SceneManager::SetSceneFolder(std::filesystem::path folder) {
    S().folder = std::move(folder);
}

const std::filesystem::path& SceneManager::SceneFolder() {
    return S().folder;
}

std::filesystem::path SceneManager::ScenePath(std::string_view name) {
    return S().folder / (std::string(name) + ".json");
}

void SceneManager::LoadScene(std::string_view name) {
    // The file is read when the closure runs, so the scene folder set at that moment is the one
    // used.
    World::RequestSceneLoad([name = std::string(name)] {
        try {
            Build(name, *Read(name));
        } catch (const std::exception& error) {
            Fail(name, error);
        }
    });
}

void SceneManager::LoadSceneNow(std::string_view name) {
    const std::string scene(name);
    std::shared_ptr<const SceneDocument> doc;
    try {
        doc = Read(scene);
    } catch (const std::exception& error) {
        Fail(scene, error);
        return;
    }
    // Clearing waits until the read has succeeded, so a missing or malformed file leaves the
    // current scene in place.
    World::ClearScene();
    try {
        Build(scene, *doc);
    } catch (const std::exception& error) {
        Fail(scene, error);
    }
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(std::string_view name) {
    auto op = std::make_shared<AsyncOperation>();
    // Made inside SceneManager, a friend of AsyncOperation, so it may write the private fields;
    // the free functions above borrow that access by receiving it.
    auto set = [](AsyncOperation& o, float progress, bool done, std::string error) {
        o.progress_ = progress;
        o.done_ = done;
        if (!error.empty()) o.error_ = std::move(error);
    };
    World::StartRoutine(LoadInBackground(std::string(name), op, set));
    return op;
}

bool SceneManager::CanStreamedLevelBeLoaded(std::string_view name) {
    std::error_code ec;
    return std::filesystem::is_regular_file(ScenePath(name), ec);
}

const std::string& SceneManager::activeSceneName() {
    return S().active;
}

int SceneManager::loadCount() {
    return S().loads;
}

const std::string& SceneManager::failure() {
    return S().failure;
}

int SceneManager::AddLoadedHook(std::function<void(std::string_view)> hook) {
    S().hooks.push_back({++S().lastHookId, std::move(hook)});
    return S().lastHookId;
}

void SceneManager::RemoveLoadedHook(int id) {
    std::erase_if(S().hooks, [id](const LoadedHook& h) { return h.id == id; });
}

void SceneManager::Reset() {
    State& s = S();
    s.active.clear();
    s.loads = 0;
    s.failure.clear();
    // lastHookId is not reset, so an id handed out earlier cannot remove a hook added after the
    // Reset.
    s.hooks.clear();
}

}  // namespace kx
