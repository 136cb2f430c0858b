/*
 * Shows an optional, timed loading screen and then moves on to "Game". Awake finds the panel's
 * parts and hides the panel, Start either skips straight to "Game" or starts the routine, and the
 * routine fades, fills the bar and loads the scene. Parts of the panel may be absent: the steps
 * that use them test for null, so the sequence still reaches its end.
 */
#include "flow/LoaderScript.h"

#include "core/Data.h"
#include "core/Scripts.h"
#include "flow/StartUpCode.h"
#include "platform/Application.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/SceneManager.h"
#include "platform/Transform.h"
#include "presentation/AudioManager.h"

namespace kx {

void LoaderScript::Awake() {
    if (!GameObject::Find(StartUpCode::kObjectName)) {
        Log::Warning("[LoaderScript] Switching to StartUp scene!");
        // Tells Start that "StartUp" has already been requested; otherwise Start would go on to
        // request "Game" or begin the sequence.
        redirected_ = true;
        gameObject()->SetActive(false);
        SceneManager::LoadScene("StartUp");
        return;
    }
    Transform* panel = transform()->FindDescendant("PreloaderPanel");
    if (!panel) {
        Log::Error("[LoaderScript] no \"PreloaderPanel\" below \"" + gameObject()->name() + "\"");
        return;
    }
    preloaderPanel = panel->gameObject();
    loadingBarFillTransform = panel->Find("LoadingBar/Fill");
    if (Transform* text = panel->Find("LoadingBar/Text")) loadingBarTextObject = text->gameObject();
    // The bar is filled through its x scale, from 0 (empty) to 1 (full).
    if (loadingBarFillTransform) loadingBarFillTransform->SetLocalScale(Vec3(0, 1, 1));
    preloaderPanel->SetActive(false);
}

void LoaderScript::Start() {
    if (redirected_) return;
    if (!Scripts::data()->preloader) {
        SceneManager::LoadScene("Game");
        return;
    }
    StartRoutine(LoadingSequence());
}

// A missing panel or child is passed over silently.
void LoaderScript::Show(std::string_view child, bool on) {
    if (!preloaderPanel) return;
    if (Transform* t = preloaderPanel->transform()->Find(child)) t->gameObject()->SetActive(on);
}

// The four waits add up to 1 + 1 + 1 + 1 = 4 seconds, plus one frame for each pass of the loop
// while "Game" cannot be loaded yet.
Routine LoaderScript::LoadingSequence() {
    if (preloaderPanel) preloaderPanel->SetActive(true);
    Show("FadeIn", true);
    loadingBarText = "LoadingText";
    co_await WaitSeconds(1.0f);
    Show("FadeIn", false);
    co_await WaitSeconds(1.0f);
    while (!SceneManager::CanStreamedLevelBeLoaded("Game")) {
        // Scenes here are never streamed in parts: a scene that cannot be loaded has no progress.
        loadingProgress = 0.0f;
        if (loadingBarFillTransform) loadingBarFillTransform->SetLocalScale(Vec3(loadingProgress, 1, 1));
        // Gives control back for a frame on each pass; without it the loop would spin and block
        // the main loop.
        co_await WaitFrames(1);
    }
    loadingBarText = "LoadingDoneText";
    loadingProgress = 1.0f;
    if (loadingBarFillTransform) loadingBarFillTransform->SetLocalScale(Vec3(1, 1, 1));
    co_await WaitSeconds(1.0f);
    Show("FadeOut", true);
    co_await WaitSeconds(1.0f);
    SceneManager::LoadScene("Game");
}

void LoaderScript::OnButton(std::string_view buttonName) {
    if (buttonName != "BrandingButton") return;
    // Only the link depends on clickLinks; the click sound plays either way.
    if (Scripts::data()->clickLinks) Application::OpenURL("BrandingURL");
    if (Scripts::audio()) Scripts::audio()->PlaySFX("Interface/Select");
}

KX_REGISTER_CLASS(LoaderScript);

}  // namespace kx
