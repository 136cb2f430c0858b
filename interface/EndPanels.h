#pragma once
// The panels that close a mission or the campaign: game over, the end of the campaign, and the
// cinematic bars.
// The end of a lost mission, revealed in turn: the background and header, a comment, then the
// retry and quit buttons. Parts: "Background", "Header", "Comment", "BrandingButton",
// "GameOverQuitButton", "GameOverRetryButton", "Filter" (left alone).
#include "platform/Component.h"
#include "platform/Fields.h"

namespace kx {

class GameOverPanel : public Behaviour {
public:
    static constexpr float kHeaderTime = 1.5f, kCommentTime = 1.0f;
    Ref<GameObject> background, header, comment, brandingButton, quitButton, retryButton, filter, TutorialObj;

    void Awake() override;
    void OnEnable() override;
    void Start() override;

private:
    Routine Sequence();
};
KX_FIELDS(GameOverPanel);

// The closing screen after the last mission of the loop: a slow reveal with music and a comment
// that cycles through five texts. Parts: "Background", "Header", "Content", "Comment" (with a
// QTweenAlpha), "BrandingButton", "EndGameBackButton".
class EndGamePanel : public Behaviour {
public:
    static constexpr float kStepTime = 3.0f, kCommentLead = 6.0f, kCommentTime = 12.0f;
    static constexpr int kComments = 5;
    Ref<GameObject> background, header, content, comment, brandingButton, endGameBackButton;
    int commentShown = 0;  // the number of the comment on screen (0 none yet)

    void Awake() override;
    void Start() override;

private:
    Routine Sequence();
    Routine CommentCycle();
};
KX_FIELDS(EndGamePanel, commentShown);

// The letterbox bars around a cinematic shot: "BarsIn" and "BarsOut", each with a top and a bottom
// bar moved by tweens.
class OverlayPanel : public Behaviour {
public:
    Ref<GameObject> barsIn, barsOut;
    void Awake() override;
    void ActivateOverlay(std::string_view type);
};
KX_FIELDS(OverlayPanel);

}  // namespace kx
