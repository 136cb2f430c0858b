#pragma once
// The mission list of the menu: one button per campaign place, locked or unlocked by "MISSIONS_PREF"
// (the highest unlocked button), each starting the shared-data mission of its place.
//
// Scene layout: below the screen, for each button k from 1, an unlocked button "Level" + k and a
// locked one "Level" + k + "Locked", each with a MissionSelection and the children "Number",
// "Header", "Description", "Icon" (the mission's target picture), "Tick" (completed) and "New" (the
// next mission); the unlocked button's attention tween is a QTweenScale on it. "CashText" shows the
// cash.
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/Component.h"
#include "platform/Fields.h"

namespace kx {

struct MissionData;

// One mission button: its place in the list and the mission it starts.
class MissionSelection : public Behaviour {
public:
    int32_t ActualMissionToSpawn = 0;  // the mission number of the shared data
    int32_t MissionNumber = 0;         // the button's place, from 1

    void Awake() override;  // a press chooses the mission
};
KX_FIELDS(MissionSelection, ActualMissionToSpawn, MissionNumber);

class MissionLockUnlock : public Behaviour {
public:
    // The shared-data mission each button starts: entry k - 1 for button k.
    static constexpr std::array<int32_t, 42> ActualMissionsList = {
        2, 5, 11, 1,  3,  14, 16, 17, 18, 2, 6, 8, 5, 12, 9, 13, 19, 20, 15, 10, 7,
        2, 5, 3,  18, 11, 14, 16, 17, 1,  2, 6, 8, 5, 12, 9, 13, 19, 20, 15, 10, 7};
    static constexpr int32_t kTutorialMission = 0;

    std::vector<Ref<GameObject>> LockedPanels, UnlockPanels;  // index 0 is not a button
    std::shared_ptr<MissionData> missionData;

    void Awake() override;
    void OnEnable() override;

    // The mission button k starts now (the tutorial mission for button 1 until it was played).
    static int32_t ActualMission(int32_t button);
    // "MISSIONS_PREF", mirrored into GameData.unlockedMissions for every screen that counts it.
    static int32_t UnlockedCount();
    // A mission button was pressed: the trial offer, the game state, then the menu leaves for the
    // mission. Any screen's mission buttons end here.
    static void MissionSelected(const MissionSelection& button);

    int32_t buttonCount() const { return int32_t(UnlockPanels.size()) - 1; }

private:
    void Fill(GameObject* button, bool locked);
};

}  // namespace kx
