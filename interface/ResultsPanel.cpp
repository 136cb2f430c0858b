/*
 * Plays the results of a mission as a coroutine. Awake finds the parts and hides those to be
 * revealed, then Start launches Sequence, which shows them in turn and waits for ProgressCheck to
 * bring up the goal rows. Along the way it changes the shared game data, adding a random bonus to
 * the cash and raising the highscore, and it calls the save once the closing buttons are up. Both
 * routines read the current mission from the mission manager.
 */
#include "interface/ResultsPanel.h"

#include <string>

#include "core/GameData.h"
#include "core/GenericFunctionsScript.h"
#include "core/Scripts.h"
#include "core/UserData.h"
#include "interface/PanelParts.h"
#include "missions/MissionData.h"
#include "missions/MissionManager.h"
#include "platform/GameObject.h"
#include "platform/Random.h"

namespace kx {

namespace {

const Color kMet{1, 1, 1, 1};
const Color kMissed{0.55f, 0.55f, 0.55f, 1};

std::string Dollars(int32_t amount) {
    std::string text = "$";
    text += GenericFunctionsScript::AddSeparatorInInt(amount, ",");
    return text;
}

// One goal row: its text, white when met, grey when missed; the icon only when met.
void Row(GameObject* row, bool met, const char* success, const char* failure) {
    panel::Show(row, true);
    GameObject* text = panel::Part(row, "Text");
    panel::SetText(text, panel::Localised(met ? success : failure));
    panel::SetColor(text, met ? kMet : kMissed);
    panel::Show(row, "Icon", met);
}

}  // namespace

void ResultsPanel::Awake() {
    GameObject* root = gameObject();
    filter = panel::Part(root, "Filter");
    comment = panel::Part(root, "Comment");
    CashText = panel::Part(root, "CashText");
    score = panel::Part(root, "Score");
    newHighscore = panel::Part(root, "NewHighscore");
    time = panel::Part(root, "Time");
    progress = panel::Part(root, "Progress");
    cash = panel::Part(root, "Cash");
    quitButton = panel::Part(root, "ResultsQuitButton");
    continueButton = panel::Part(root, "ResultsContinueButton");
    submitButton = panel::Part(root, "ResultsSubmitButton");
    endGameButton = panel::Part(root, "ResultsEndGameButton");
    // The tutorial sits below "GamePanel", not below this panel, so it is looked up from there;
    // OnEnable then hides it.
    if (GameObject* hud = GameObject::Find("GamePanel")) TutorialPanel = panel::Part(hud, "Tutorial");
    // Everything is revealed by the sequence.
    for (const Ref<GameObject>* part : {&filter, &comment, &score, &newHighscore, &time, &progress, &cash,
                                        &quitButton, &continueButton, &submitButton, &endGameButton})
        panel::Show(part->get(), false);
    // These two buttons have no field, so they are hidden here, and shown again in Sequence, by
    // name.
    panel::Show(root, "ResultsNextButton", false);
    panel::Show(root, "ResultsRetryButton", false);
}

void ResultsPanel::OnEnable() {
    panel::Show(TutorialPanel.get(), false);
}

void ResultsPanel::Start() {
    panel::Silence();
    // The rating check of the reward overlay waits for that overlay (docs/seams.md).
    StartRoutine(Sequence());
}

Routine ResultsPanel::Sequence() {
    GameData& game = *Scripts::gameData();
    const MissionManager* missions = Scripts::missions();
    // Takes the place of the mission when there is no manager or no mission data, so the reads
    // below yield defaults instead of following a null pointer. As a local of the coroutine it
    // lasts across the waits.
    const MissionData empty;
    const MissionData& m = missions && missions->missionData ? *missions->missionData : empty;

    panel::Show(filter.get(), true);
    panel::Sfx("Interface/Results");
    panel::Music("Results", panel::MusicVolume());

    panel::Show(comment.get(), true);
    // A draw of 3 gives the key "ResultsComment3Text"; the table needs entries for 1 to 5.
    panel::SetText(comment.get(), panel::Localised("ResultsComment" +
                                                   std::to_string(Random::RangeInclusive(1, 5)) + "Text"));
    panel::Sfx("Interface/Achievement");

    const int32_t bonus = Random::RangeInclusive(kBonusMin, kBonusMax);
    // Added before the cash row is drawn, so that row already includes it: 200 with a bonus of 60
    // shows 260, while CashText and LevelCoins hold just the 60.
    game.cash += bonus;
    panel::SetText(CashText.get(), std::to_string(bonus));
    LevelCoins = bonus;

    panel::Show(score.get(), true);
    panel::SetText(score.get(), "ScoreValue", std::to_string(m.score));
    panel::Sfx("Interface/ScoreLarge");

    // Strictly less, so equalling the old highscore does not announce a new one.
    if (game.highscore < m.totalScore) {
        game.highscore = m.totalScore;  // the best score of the mission, as the goal row judges it
        co_await WaitFrames(1);
        panel::Show(newHighscore.get(), true);
        panel::Sfx("Interface/HighScore");
    }

    panel::Show(time.get(), true);
    // The stored time is scaled by 0.001 before formatting: 83000 becomes 83.
    panel::SetText(time.get(), "Value",
                   GenericFunctionsScript::ConvertTimeToStringMSS(float(m.time) * 0.001f));
    co_await WaitFrames(1);

    // Holds this routine until the three goal rows are up, so the total cash and the buttons come
    // after them.
    co_await ProgressCheck();

    panel::Show(cash.get(), true);
    panel::SetText(cash.get(), "CashValue", Dollars(game.cash));
    panel::Sfx("Interface/Buy");
    co_await WaitFrames(1);

    panel::Show(submitButton.get(), false);
    // On the mission equal to loopMissionsAt only the end-game button is offered; on others the
    // four usual buttons are. The focus below follows the same choice, after the buttons are
    // shown.
    const bool last = m.mission == game.loopMissionsAt;
    panel::Show(endGameButton.get(), last);
    for (const char* name :
         {"ResultsQuitButton", "ResultsContinueButton", "ResultsNextButton", "ResultsRetryButton"})
        panel::Show(gameObject(), name, !last);
    panel::Focus(last ? endGameButton.get() : continueButton.get());
    UserData::Save();
    sequenceDone = true;
}

Routine ResultsPanel::ProgressCheck() {
    const MissionManager* missions = Scripts::missions();
    const MissionData empty;
    const MissionData& m = missions && missions->missionData ? *missions->missionData : empty;
    GameObject* rows = progress.get();
    panel::Show(rows, true);
    // Clears whatever the scene left visible; Row switches each goal back on when its turn comes.
    if (rows)
        for (Transform* child : rows->transform()->children()) child->gameObject()->SetActive(false);
    co_await WaitSeconds(kGoalsDelay);

    const bool scoreMet = m.totalScore >= m.targetScore;
    // Each met goal adds this pause before its row, so the rows take 1 second with none met and
    // 2.5 seconds with all three.
    if (scoreMet) co_await WaitSeconds(kGoalMetDelay);
    GameObject* scoreRow = panel::Part(rows, "TargetScore");
    Row(scoreRow, scoreMet, "BeatScoreSuccesText", "BeatScoreFailureText");
    panel::Show(scoreRow, "Circle", !scoreMet);
    panel::Sfx("Interface/Trophy");

    // Reaching a target exactly counts as met, for the time as for the score.
    const bool timeMet = m.targetTime >= m.totalTime;
    if (timeMet) co_await WaitSeconds(kGoalMetDelay);
    Row(panel::Part(rows, "TargetTime"), timeMet, "BeatTimeSuccesText", "BeatTimeFailureText");
    if (timeMet) panel::Sfx("Interface/Trophy");

    const bool packageMet = m.hiddenPackage;
    if (packageMet) co_await WaitSeconds(kGoalMetDelay);
    Row(panel::Part(rows, "HiddenPackage"), packageMet, "FindPackageSuccesText", "FindPackageFailureText");
    panel::Sfx("Interface/Trophy");
}

// Redraws the total from the current game data; it adds no cash itself.
void ResultsPanel::UpdateCash() {
    panel::Show(cash.get(), true);
    panel::SetText(cash.get(), "CashValue", Dollars(Scripts::gameData()->cash));
    panel::Sfx("Interface/Buy");
}

KX_REGISTER_CLASS(ResultsPanel);

}  // namespace kx
