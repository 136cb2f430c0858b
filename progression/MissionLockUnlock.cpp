/*
 * Fills the menu's mission list and starts the mission whose button is pressed. Awake collects the
 * locked and unlocked button pairs; OnEnable numbers them, shows one of each pair according to the
 * stored progress and fills in its texts and icon. A press goes from MissionSelection to
 * MissionSelected, which writes the choice into the game data and closes the menu. The numbers set
 * by OnEnable are what that press later reads.
 */
#include "progression/MissionLockUnlock.h"

#include <algorithm>
#include <string>

#include "core/GameData.h"
#include "core/PlayerPrefManager.h"
#include "core/Scripts.h"
#include "interface/AtlasManager.h"
#include "interface/InterfaceScript.h"
#include "interface/PanelParts.h"
#include "interface/QTweens.h"
#include "missions/MissionData.h"
#include "missions/MissionManager.h"
#include "platform/GameObject.h"
#include "platform/Storage.h"
#include "platform/ui/Button.h"
#include "platform/ui/UiImage.h"
#include "progression/WeaponTrial.h"

namespace kx {

void MissionSelection::Awake() {
    if (Button* button = GetComponent<Button>())
        button->onClick.AddListener([ref = Ref<MissionSelection>(this)] {
            if (const MissionSelection* self = ref.get()) MissionLockUnlock::MissionSelected(*self);
        });
}

// Button 1 gives the tutorial while "TUT_PREF" is 0 and mission 2 afterwards; button 3 gives
// mission 11. A place outside the list gives the last entry, 7.
int32_t MissionLockUnlock::ActualMission(int32_t button) {
    if (button == 1 && KeyValueStore::Instance().GetInt(PlayerPrefManager::TUT_PREF, 0) == 0)
        return kTutorialMission;
    if (button < 1 || button > int32_t(ActualMissionsList.size())) return ActualMissionsList.back();
    return ActualMissionsList[size_t(button - 1)];
}

int32_t MissionLockUnlock::UnlockedCount() {
    // The default of 1 leaves the first button open in a fresh store.
    const int32_t unlocked = KeyValueStore::Instance().GetInt(PlayerPrefManager::MISSIONS_PREF, 1);
    if (GameData* game = Scripts::gameData()) game->unlockedMissions = unlocked;
    return unlocked;
}

void MissionLockUnlock::MissionSelected(const MissionSelection& button) {
    WeaponTrial::Offer(button.MissionNumber);
    GameData& game = *Scripts::gameData();
    // The two numbers differ: RunningMission is the place in the list, mission the number in the
    // shared data. Button 4 stores 4 and 1.
    game.RunningMission = button.MissionNumber;
    game.mission = button.ActualMissionToSpawn;
    if (InterfaceScript* ui = Scripts::interfaceScript()) ui->EndMenu();
    panel::Sfx("Interface/Select");
    panel::Sfx("Interface/StartGame");
}

void MissionLockUnlock::Awake() {
    // The buttons are found once: "Level" + k and "Level" + k + "Locked" for k = 1, 2 ... while both exist.
    LockedPanels.assign(1, Ref<GameObject>());
    // An empty entry at index 0 lets button k sit at index k, and buttonCount subtracts it again.
    // Both lists grow together, so one index fits both.
    UnlockPanels.assign(1, Ref<GameObject>());
    for (int32_t k = 1;; ++k) {
        GameObject* unlocked = panel::Part(gameObject(), "Level" + std::to_string(k));
        GameObject* locked = panel::Part(gameObject(), "Level" + std::to_string(k) + "Locked");
        // The first missing half of a pair ends the search, so later buttons after a gap are not
        // found.
        if (!unlocked || !locked) break;
        UnlockPanels.emplace_back(unlocked);
        LockedPanels.emplace_back(locked);
    }
}

void MissionLockUnlock::OnEnable() {
    if (WeaponTrial::Running()) WeaponTrial::End();
    panel::SetText(gameObject(), "CashText", std::to_string(Scripts::gameData()->cash));
    missionData = std::make_shared<MissionData>();
    const int32_t count = buttonCount();
    // Numbers both halves of each pair before the second loop, because Fill builds its texts from
    // these numbers.
    for (int32_t k = 1; k <= count; ++k)
        for (const Ref<GameObject>& go : {UnlockPanels[size_t(k)], LockedPanels[size_t(k)]})
            if (GameObject* button = go.get())
                if (MissionSelection* selection = button->GetComponent<MissionSelection>()) {
                    selection->MissionNumber = k;
                    selection->ActualMissionToSpawn = ActualMission(k);
                }
    const int32_t unlocked = UnlockedCount();
    for (int32_t k = 1; k <= count; ++k) {
        // With 3 stored, buttons 1 to 3 are open and button 4 onwards is locked.
        const bool locked = k > unlocked;
        panel::Show(LockedPanels[size_t(k)].get(), locked);
        panel::Show(UnlockPanels[size_t(k)].get(), !locked);
        Fill((locked ? LockedPanels : UnlockPanels)[size_t(k)].get(), locked);
    }
}

void MissionLockUnlock::Fill(GameObject* button, bool locked) {
    const MissionSelection* selection = button ? button->GetComponent<MissionSelection>() : nullptr;
    if (!selection) return;
    // Text keys use the shared-data number, so button 3 reads "Mission11HeaderText", while
    // "Number" shows 3.
    const std::string mission = "Mission" + std::to_string(selection->ActualMissionToSpawn);
    panel::SetText(button, "Number", std::to_string(selection->MissionNumber));
    panel::SetText(button, "Header", panel::Localised(mission + "HeaderText"));
    panel::SetText(
        button, "Description",
        panel::Localised(locked ? std::string("MissionLockedDescriptionText") : mission + "DescriptionText"));
    if (!locked) {
        // The highest unlocked button counts as new and the earlier ones as completed. If the
        // stored number exceeds the list, every open button shows the tick.
        const bool newest =
            selection->MissionNumber == KeyValueStore::Instance().GetInt(PlayerPrefManager::MISSIONS_PREF, 1);
        panel::Show(button, "Tick", !newest);
        panel::Show(button, "New", newest);
        if (QTweenScale* attention = button->GetComponent<QTweenScale>()) {
            attention->SetEnabled(newest);
            // With its tween off, nothing there resets the scale, so it is put back to 1.
            if (!newest) button->transform()->SetLocalScale(Vec3(1));
        }
    }
    // The texts are already set at this point; a mission without data just keeps its icon as it
    // was.
    if (!MissionManager::HasMission(selection->ActualMissionToSpawn)) return;
    // Each filled button replaces missionData, so after OnEnable it holds the last mission bound.
    missionData = MissionManager::BindMission(selection->ActualMissionToSpawn);
    if (AtlasManager* atlases = Scripts::atlases(); atlases && atlases->initialized())
        if (UiImage* icon = panel::ImageOf(panel::Part(button, "Icon")))
            atlases->korvex2TargetsAtlas.Show(*icon, missionData->target);
}

KX_REGISTER_CLASS(MissionSelection);
KX_REGISTER_CLASS(MissionLockUnlock);

}  // namespace kx
