#pragma once
#include <string>
#include <string_view>

#include "platform/Component.h"
#include "platform/Object.h"
#include "platform/Routine.h"

namespace kx {

class GameObject;
class Transform;

// The "Loading" scene: an optional loading sequence (Data.preloader) before "Game". Below its object:
// "PreloaderPanel" with "FadeIn", "FadeOut" and "LoadingBar" ("Fill", "Text").
class LoaderScript : public Behaviour {
public:
    Ref<GameObject> preloaderPanel;
    Transform* loadingBarFillTransform = nullptr;  // under preloaderPanel, which this object owns
    Ref<GameObject> loadingBarTextObject;
    // The key of the text the bar shows ("LoadingText", "LoadingDoneText"): the text widget and
    // the localised texts come with the interface.
    std::string loadingBarText;
    float loadingProgress = 0.0f;

    void Awake() override;
    void Start() override;
    // The buttons below this object: "BrandingButton" opens "BrandingURL" (when links may be opened)
    // and clicks; others do nothing.
    void OnButton(std::string_view buttonName);

private:
    Routine LoadingSequence();
    void Show(std::string_view child, bool on);
    bool redirected_ = false;
};

}  // namespace kx
