#pragma once
#include <memory>
#include <vector>

#include "missions/MissionData.h"
#include "platform/Component.h"

namespace kx {

// The mission clock, on the "Mission" holder: while the mission runs, each frame's scaled time goes
// into missionData.time in whole milliseconds.
class Mission : public Behaviour {
public:
    std::shared_ptr<MissionData> missionData;
    std::vector<std::shared_ptr<MissionData>>* missionProgress = nullptr;  // the manager's list
    bool nextMission = false;
    float nextMissionCounter = 3;

    void Initialize(std::shared_ptr<MissionData> data, std::vector<std::shared_ptr<MissionData>>& progress);
    void Update() override;

    // Adds seconds of frame time to the clock. The part below a whole millisecond is carried to the
    // next frame, so the clock neither runs slow nor stops on frames shorter than 1 ms.
    void Advance(float seconds);

private:
    double carriedMilliseconds_ = 0;
};

}  // namespace kx
