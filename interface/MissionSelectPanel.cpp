/*
 * Fills two lists from coroutines, one for missions and one for achievements, an entry per step
 * with a sound and a short wait. A rebuild first stops the routine still running, then empties the
 * parent and instantiates the entries anew. The mission list opens at the page of the current
 * mission and is rebuilt by its page buttons; the achievement list is rebuilt at every enable.
 * pageBuilt and listBuilt turn false when a sequence begins and true only when it has run to its
 * end.
 */
#include "interface/MissionSelectPanel.h"

#include <string>

#include "core/GameData.h"
#include "core/Loader.h"
#include "core/Scripts.h"
#include "interface/AtlasManager.h"
#include "interface/PanelParts.h"
#include "missions/MedalsBaseManager.h"
#include "missions/MissionData.h"
#include "missions/MissionManager.h"
#include "missions/MissionProgress.h"
#include "platform/GameObject.h"
#include "platform/Input.h"
#include "platform/ui/Button.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiImage.h"
#include "platform/ui/UiSystem.h"
#include "progression/MissionLockUnlock.h"

namespace kx {

namespace {

void Clear(GameObject* parent) {
    if (!parent) return;
    for (Transform* child : parent->transform()->children()) Destroy(child->gameObject());
}

// Places an entry of a two-column list: x -190 / +190, rows from y 150 down.
void Place(GameObject* go, int32_t column, int32_t row, float rowStep, float scale) {
    go->transform()->SetLocalScale(Vec3(scale, scale, 1));
    if (RectTransform* rect = go->GetComponent<RectTransform>())
        rect->anchoredPosition = {column == 0 ? -190.0f : 190.0f, 150.0f - rowStep * float(row)};
}

}  // namespace

void MissionSelectPanel::Awake() {
    GameObject* root = gameObject();
    missionList = panel::Part(root, "MissionList");
    missionSelectBackButton = panel::Part(root, "MissionSelectBackButton");
    previousPageButton = panel::Part(root, "PreviousPageButton");
    nextPageButton = panel::Part(root, "NextPageButton");
    // An empty record, so that missionData is not null before Build binds the first mission.
    missionData = std::make_shared<MissionData>();
    currentPage = 1;
    totalPages = 3;
    // The click handlers hold a Ref instead of a bare this and test it at each click, as a
    // listener may be called when the panel can no longer be reached.
    const Ref<MissionSelectPanel> self(this);
    for (GameObject* go : {nextPageButton.get(), previousPageButton.get()})
        if (Button* button = go ? go->GetComponent<Button>() : nullptr)
            button->onClick.AddListener([self, name = go->name()] {
                if (MissionSelectPanel* list = self.get()) list->OnButton(name);
            });
}

void MissionSelectPanel::Start() {
    const int32_t mission = Scripts::gameData()->mission;
    // Missions 1 to 10 open page 1, 11 to 20 page 2 and 21 upwards page 3. These limits follow
    // kPerPage and totalPages, so change them together.
    currentPage = mission >= 21 ? 3 : mission >= 11 ? 2 : 1;
    ReBuildMissions();
}

void MissionSelectPanel::ReBuildMissions() {
    // A page still being built has to stop first, or its remaining steps would add buttons to the
    // new page.
    StopAllRoutines();
    StartRoutine(Page());
}

Routine MissionSelectPanel::Page() {
    pageBuilt = false;
    // The page and back buttons stay hidden while the list grows, about a second for ten steps of
    // 0.1 s, and return once the last entry stands.
    panel::Show(nextPageButton.get(), false);
    panel::Show(previousPageButton.get(), false);
    panel::Show(missionSelectBackButton.get(), false);
    Clear(missionList.get());
    const int32_t unlocked = MissionLockUnlock::UnlockedCount();
    for (int32_t i = 0; i < kPerPage; ++i) {
        // Mission numbers start at 1: on page 2 slot 0 gives 1 * 10 + 0 + 1 = 11 and slot 9 gives
        // 20.
        Build(i, (currentPage - 1) * kPerPage + i + 1, unlocked);
        panel::Sfx("Interface/Toggle");
        co_await WaitSeconds(kButtonStep);
    }
    panel::Show(nextPageButton.get(), currentPage < totalPages);
    panel::Show(previousPageButton.get(), currentPage != 1);
    panel::Show(missionSelectBackButton.get(), true);
    // Build names each button after its number, so the running mission's button is found by that
    // name. When it is on another page, the back button takes the focus.
    GameObject* focus = panel::Part(missionList.get(), std::to_string(Scripts::gameData()->RunningMission));
    panel::Focus(focus ? focus : missionSelectBackButton.get());
    pageBuilt = true;
}

// Builds one button. n is the place in the list, used for the name, the shown number and the lock;
// the mission behind it, actual, selects the texts, the target picture and the stored record.
// Mixing the two would show one mission's data on another's button.
void MissionSelectPanel::Build(int32_t slot, int32_t n, int32_t unlocked) {
    const bool locked = n > unlocked;
    GameObject* button = Loader::Instantiate(locked ? kLockedTemplate : kButtonTemplate,
                                             missionList ? missionList->transform() : nullptr);
    if (!button) return;
    button->SetName(std::to_string(n));
    // Slots 0 to 4 fill the left column downwards and 5 to 9 the right one; slot 7 is row 2 on the
    // right.
    Place(button, slot < 5 ? 0 : 1, slot % 5, 83, 0.8f);
    const int32_t actual = MissionLockUnlock::ActualMission(n);
    if (MissionSelection* selection = button->GetComponent<MissionSelection>()) {
        selection->MissionNumber = n;
        selection->ActualMissionToSpawn = actual;
    }
    if (locked)
        if (Button* press = button->GetComponent<Button>()) press->interactable = false;
    const std::string mission = "Mission" + std::to_string(actual);
    panel::SetText(button, "Number", std::to_string(n));
    panel::SetText(button, "Header", panel::Localised(mission + "HeaderText"));
    // A locked button keeps its mission's header but gets the common locked description.
    panel::SetText(
        button, "Description",
        panel::Localised(locked ? std::string("MissionLockedDescriptionText") : mission + "DescriptionText"));
    // All marks start hidden, whatever the template shows, so that only the checks below turn them
    // on.
    for (const char* mark : {"New", "Check", "Trophy", "Timer", "HiddenPackage"})
        panel::Show(button, mark, false);
    if (MissionManager::HasMission(actual)) {
        // missionData is shared by the whole panel and is replaced by each bind; after a page it
        // holds the last mission that could be bound.
        missionData = MissionManager::BindMission(actual);
        if (AtlasManager* atlases = Scripts::atlases(); atlases && atlases->initialized())
            if (UiImage* target = panel::ImageOf(panel::Part(button, "Target")))
                atlases->korvex2TargetsAtlas.Show(*target, missionData->target);
    }
    // Only the newest unlocked mission can be new, and a stored record for it takes the mark away
    // again below.
    panel::Show(button, "New", n == unlocked);
    const MissionProgress* progress = Scripts::missionProgress();
    if (const std::shared_ptr<MissionData> record = progress ? progress->GetMissionByID(actual) : nullptr) {
        // Check and Trophy exclude each other: a completed mission with a target of 500 shows
        // Check at 499 and Trophy at 500. Timer also needs completion, while HiddenPackage does
        // not.
        panel::Show(button, "Check", record->completed && record->totalScore < record->targetScore);
        panel::Show(button, "Trophy", record->completed && record->totalScore >= record->targetScore);
        panel::Show(button, "Timer", record->completed && record->totalTime <= record->targetTime);
        panel::Show(button, "HiddenPackage", record->hiddenPackage);
        panel::Show(button, "New", false);
    }
}

void MissionSelectPanel::OnButton(std::string_view aButtonName) {
    // The page is held within 1 and totalPages, so a press at either end rebuilds the same page.
    // Other names neither rebuild nor make a sound.
    if (aButtonName == "NextPageButton")
        currentPage = std::min(currentPage + 1, totalPages);
    else if (aButtonName == "PreviousPageButton")
        currentPage = std::max(currentPage - 1, 1);
    else
        return;
    ReBuildMissions();
    panel::Sfx("Interface/Select");
}

void AchievementsOverviewPanel::Awake() {
    achievementsOverview = panel::Part(gameObject(), "AchievementsOverview");
    achievementsBackButton = panel::Part(gameObject(), "AchievementsBackButton");
}

void AchievementsOverviewPanel::OnEnable() {
    ReBuildAchievements();
}

void AchievementsOverviewPanel::Update() {
    // Releasing Escape goes through the back button itself, so both ways of leaving run the same
    // handlers.
    if (Input::GetKeyUp(KeyCode::Escape)) UiSystem::PressButton("AchievementsBackButton");
}

void AchievementsOverviewPanel::ReBuildAchievements() {
    StopAllRoutines();
    StartRoutine(List());
}

// Works in two passes: the first lists every entry with its icon off, the second reveals the icons
// of obtained medals one by one. With 0.1 s steps the whole takes at least 2.1 s.
Routine AchievementsOverviewPanel::List() {
    listBuilt = false;
    Clear(achievementsOverview.get());
    MedalsBaseManager* medals = Scripts::medals();
    for (int k = 1; k <= kAchievements; ++k) {
        GameObject* entry = Loader::Instantiate(
            kTemplate, achievementsOverview ? achievementsOverview->transform() : nullptr);
        if (entry) {
            const std::string n = std::to_string(k);
            entry->SetName("Achievement" + n);
            // Achievement 7 goes to the right column, row 6 % 5 = 1, at y 150 - 80 = 70.
            Place(entry, k <= 5 ? 0 : 1, (k - 1) % 5, 80, 1);
            panel::SetText(entry, "Header", panel::Localised("Achievement" + n + "HeaderText"));
            panel::SetText(entry, "Description", panel::Localised("Achievement" + n + "DescriptionText"));
            panel::SetText(entry, "Progress",
                           panel::Localised("AchievementProgressText") + ": " +
                               (medals ? medals->GetMedalProgression(k) : std::string("0")));
            if (UiImage* icon = panel::ImageOf(panel::Part(entry, "Icon"))) icon->SetEnabled(false);
        }
        panel::Sfx("Interface/Toggle");
        co_await WaitSeconds(kStep);
    }
    co_await WaitSeconds(kStep);
    const AtlasManager* atlases = Scripts::atlases();
    for (int k = 1; k <= kAchievements; ++k) {
        const std::string name = "Achievement" + std::to_string(k);
        // Entries are found again by the name given in the first pass. One that could not be
        // instantiated yields a null icon, and its step still waits and may still play the sound.
        UiImage* icon = panel::ImageOf(panel::Part(panel::Part(achievementsOverview.get(), name), "Icon"));
        if (icon && atlases && atlases->initialized()) atlases->korvex2AchievementsAtlas.Show(*icon, name);
        const bool obtained = medals && medals->IsMedalObtained(k);
        if (obtained) panel::Sfx("Interface/Achievement");
        if (icon) icon->SetEnabled(obtained);
        co_await WaitSeconds(kStep);
    }
    listBuilt = true;
}

KX_REGISTER_CLASS(MissionSelectPanel);
KX_REGISTER_CLASS(AchievementsOverviewPanel);

}  // namespace kx
