/*
 * Runs the clock of the current mission by adding frame time to a record it shares with the
 * manager, so time read there is always current.
 */
#include "missions/Mission.h"

#include <cmath>

#include "core/Scripts.h"
#include "missions/MissionManager.h"
#include "platform/Time.h"

namespace kx {

void Mission::Initialize(std::shared_ptr<MissionData> data,
                         std::vector<std::shared_ptr<MissionData>>& progress) {
    missionData = std::move(data);
    missionProgress = &progress;
    carriedMilliseconds_ = 0;
}

void Mission::Update() {
    const MissionManager* missions = Scripts::missions();
    if (missions && missions->missionInProgress) Advance(Time::deltaTime());
}

void Mission::Advance(float seconds) {
    // Written as a negation so that NaN is turned away along with zero and negative time.
    if (!missionData || !(seconds > 0)) return;
    const double milliseconds = double(seconds) * 1000.0 + carriedMilliseconds_;
    const double whole = std::floor(milliseconds);
    // A 16.7 ms frame adds 16 and carries 0.7.
    carriedMilliseconds_ = milliseconds - whole;
    missionData->time += int32_t(whole);
}

KX_REGISTER_CLASS(Mission);

}  // namespace kx
