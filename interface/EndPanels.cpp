/*
 * Plays the timed reveals of the game-over and end-of-campaign screens and switches the cinematic
 * bars. Awake looks up the named parts, then Start silences the sound and starts a Sequence
 * routine that shows the parts one after another and focuses a button last. OverlayPanel has no
 * sequence; its bars move when ActivateOverlay is called.
 */
#include "interface/EndPanels.h"

#include <string>

#include "core/Scripts.h"
#include "interface/InterfaceScript.h"
#include "interface/PanelParts.h"
#include "platform/GameObject.h"
#include "platform/Random.h"

namespace kx {

void GameOverPanel::Awake() {
    GameObject* root = gameObject();
    background = panel::Part(root, "Background");
    header = panel::Part(root, "Header");
    comment = panel::Part(root, "Comment");
    brandingButton = panel::Part(root, "BrandingButton");
    quitButton = panel::Part(root, "GameOverQuitButton");
    retryButton = panel::Part(root, "GameOverRetryButton");
    filter = panel::Part(root, "Filter");
    // The tutorial hints belong to the HUD, not to this panel, so they are looked up under
    // "GamePanel" if that exists.
    if (GameObject* hud = GameObject::Find("GamePanel")) TutorialObj = panel::Part(hud, "Tutorial");
    // The filter is left out on purpose: its state stays as it was set up.
    for (const Ref<GameObject>* part :
         {&background, &header, &comment, &brandingButton, &quitButton, &retryButton})
        panel::Show(part->get(), false);
}

void GameOverPanel::OnEnable() {
    panel::Show(TutorialObj.get(), false);
}

void GameOverPanel::Start() {
    panel::Silence();
    StartRoutine(Sequence());
}

Routine GameOverPanel::Sequence() {
    panel::Show(background.get(), true);
    panel::Show(header.get(), true);
    panel::Sfx("Interface/GameOver");
    co_await WaitSeconds(kHeaderTime);
    panel::Show(comment.get(), true);
    // The number from 1 to 5 selects the text, so 3 reads "GameOverComment3Text".
    panel::SetText(comment.get(), panel::Localised("GameOverComment" +
                                                   std::to_string(Random::RangeInclusive(1, 5)) + "Text"));
    panel::Sfx("Interface/UnEquip");
    co_await WaitSeconds(kCommentTime);
    panel::Show(brandingButton.get(), true);
    panel::Show(quitButton.get(), true);
    panel::Show(retryButton.get(), true);
    panel::Focus(retryButton.get());
}

void EndGamePanel::Awake() {
    GameObject* root = gameObject();
    background = panel::Part(root, "Background");
    header = panel::Part(root, "Header");
    content = panel::Part(root, "Content");
    comment = panel::Part(root, "Comment");
    brandingButton = panel::Part(root, "BrandingButton");
    endGameBackButton = panel::Part(root, "EndGameBackButton");
}

void EndGamePanel::Start() {
    panel::Silence();
    // Hides all direct children, so Sequence starts from an empty screen.
    for (Transform* child : gameObject()->transform()->children()) child->gameObject()->SetActive(false);
    StartRoutine(Sequence());
}

Routine EndGamePanel::Sequence() {
    panel::Show(background.get(), true);
    if (InterfaceScript* ui = Scripts::interfaceScript()) ui->Fade("FadeInMenu");
    panel::Music("EndGame", 1.0f);
    co_await WaitSeconds(kStepTime);
    panel::Show(header.get(), true);
    co_await WaitSeconds(kStepTime);
    panel::Show(content.get(), true);
    co_await WaitSeconds(kStepTime);
    // Runs alongside this routine, which goes on to the buttons. They appear after three steps of
    // 3 s and the lead of 6 s, 15 s in all.
    StartRoutine(CommentCycle());
    co_await WaitSeconds(kCommentLead);
    panel::Show(brandingButton.get(), true);
    panel::Show(endGameBackButton.get(), true);
    panel::Focus(endGameBackButton.get());
}

Routine EndGamePanel::CommentCycle() {
    // Counts 1 to 5 and wraps, as 5 % 5 + 1 is 1. The loop has no end of its own.
    for (int i = 1;; i = i % kComments + 1) {
        commentShown = i;
        panel::Show(comment.get(), true);
        panel::SetText(comment.get(), panel::Localised("EndGameComment" + std::to_string(i) + "Text"));
        // The comment object stays active between texts, so its tweens must be restarted to play
        // for the new one.
        panel::RestartTweens(comment.get());
        co_await WaitSeconds(kCommentTime);
    }
}

void OverlayPanel::Awake() {
    barsIn = panel::Part(gameObject(), "BarsIn");
    barsOut = panel::Part(gameObject(), "BarsOut");
}

// Restarting the tweens lets the same bars play again; an unknown type does nothing.
void OverlayPanel::ActivateOverlay(std::string_view type) {
    if (type == "BarsIn") {
        panel::Show(barsIn.get(), true);
        panel::RestartTweens(barsIn.get());
    } else if (type == "BarsOut") {
        panel::Show(barsIn.get(), false);
        panel::Show(barsOut.get(), true);
        panel::RestartTweens(barsOut.get());
    }
}

KX_REGISTER_CLASS(GameOverPanel);
KX_REGISTER_CLASS(EndGamePanel);
KX_REGISTER_CLASS(OverlayPanel);

}  // namespace kx
