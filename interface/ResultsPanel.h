#pragma once
// The results of a won mission, revealed in turn: a comment, the random cash bonus, the score, a new
// highscore, the time, the three goals (score, time, hidden package) and the total cash; then the
// way on. Runs once per load of "Game" (the scene reloads before the next mission).
//
// Parts below the panel: "Filter", "Comment", "CashText" (the bonus), "Score"/"ScoreValue",
// "NewHighscore", "Time"/"Value", "Progress" with "TargetScore", "TargetTime" and "HiddenPackage"
// (each "Text", "Icon" and, for score and time, "Circle"), "Cash"/"CashValue", and the buttons
// "ResultsQuitButton", "ResultsContinueButton", "ResultsNextButton", "ResultsRetryButton",
// "ResultsSubmitButton", "ResultsEndGameButton".
#include <cstdint>

#include "platform/Component.h"
#include "platform/Fields.h"

namespace kx {

class ResultsPanel : public Behaviour {
public:
    static constexpr int32_t kBonusMin = 50, kBonusMax = 99;
    static constexpr float kGoalsDelay = 1.0f, kGoalMetDelay = 0.5f;

    Ref<GameObject> filter, comment, CashText, score, newHighscore, time, progress, cash, quitButton,
        continueButton, submitButton, endGameButton, TutorialPanel;
    int32_t LevelCoins = 0;     // this mission's bonus (what a reward prompt could raise)
    bool sequenceDone = false;  // the way-on buttons are up

    void Awake() override;
    void OnEnable() override;
    void Start() override;

    void UpdateCash();

private:
    Routine Sequence();
    Routine ProgressCheck();
};
KX_FIELDS(ResultsPanel, LevelCoins, sequenceDone);

}  // namespace kx
