#pragma once
// The paged mission list reached after a won mission's "Next": ten buttons a page, locked past the
// unlocked count, each marked with what its stored record reached. It counts and starts missions as
// the menu's mission list does (MissionLockUnlock): button n starts that list's mission of place n.
//
// Parts: "MissionList" (the buttons' parent), "MissionSelectBackButton", "PreviousPageButton",
// "NextPageButton". Button templates: Interface/MissionButton and Interface/MissionLockedButton,
// each with "Number", "Header", "Description", "Target", "New", "Check", "Trophy", "Timer",
// "HiddenPackage".
#include <cstdint>
#include <memory>
#include <string_view>

#include "platform/Component.h"
#include "platform/Fields.h"

namespace kx {

struct MissionData;

class MissionSelectPanel : public Behaviour {
public:
    static constexpr int32_t kPerPage = 10;
    static constexpr float kButtonStep = 0.1f;
    static constexpr std::string_view kButtonTemplate = "Interface/MissionButton";
    static constexpr std::string_view kLockedTemplate = "Interface/MissionLockedButton";

    Ref<GameObject> missionList, missionSelectBackButton, previousPageButton, nextPageButton;
    std::shared_ptr<MissionData> missionData;
    int32_t currentPage = 1;
    int32_t totalPages = 3;
    bool pageBuilt = false;  // the page sequence has finished

    void Awake() override;
    void Start() override;
    void OnButton(std::string_view aButtonName);
    void ReBuildMissions();

private:
    Routine Page();
    void Build(int32_t slot, int32_t n, int32_t unlocked);
};
KX_FIELDS(MissionSelectPanel, currentPage, totalPages, pageBuilt);

// The ten achievements with their progress. Parts: "AchievementsOverview" (the entries' parent),
// "AchievementsBackButton"; entry template Interface/Achievement ("Header", "Description",
// "Progress", "Icon").
class AchievementsOverviewPanel : public Behaviour {
public:
    static constexpr int kAchievements = 10;
    static constexpr float kStep = 0.1f;
    static constexpr std::string_view kTemplate = "Interface/Achievement";
    Ref<GameObject> achievementsOverview, achievementsBackButton;
    bool listBuilt = false;

    void Awake() override;
    void OnEnable() override;
    void Update() override;
    void ReBuildAchievements();

private:
    Routine List();
};
KX_FIELDS(AchievementsOverviewPanel, listBuilt);

}  // namespace kx
