// The traffic missions on the real city: mission 4's and 11's traffic is there, drives, and
// wrecking enough of it wins the mission; the parked cars stand still and do not count.
#include <gtest/gtest.h>

#include "flow/LaunchMission.h"
#include "missions/MissionManager.h"
#include "tests/missions/CityRunFixture.h"
#include "vehicles/Car.h"
#include "vehicles/VehicleManager.h"

namespace kx {
namespace {

class TrafficMissionTest : public test::CityRunFixture {
protected:
    // The registered vehicles whose kind name starts with aPrefix.
    static std::vector<Car*> Cars(bool aTraffic) {
        std::vector<Car*> out;
        for (const Ref<GameObject>& v : Scripts::vehicleManager()->vehicles)
            if (Car* car = v ? v->GetComponent<Car>() : nullptr)
                if ((car->vehicleData.prefab.rfind("Traffic", 0) == 0) == aTraffic) out.push_back(car);
        return out;
    }
};

TEST_F(TrafficMissionTest, WreckingTheTrafficWinsTheRushHourMissions) {
    struct Case {
        int mission;
        size_t traffic;
        int target;
    };
    for (const Case c : {Case{4, 6, 5}, Case{11, 12, 10}}) {
        SCOPED_TRACE(c.mission);
        StartGame(3);
        LaunchMission(c.mission);
        World::RunFrames(60 * 4);
        MissionManager& missions = *Scripts::missions();
        ASSERT_TRUE(missions.missionInProgress);
        const std::vector<Car*> traffic = Cars(true);
        ASSERT_EQ(traffic.size(), c.traffic);
        float moving = 0.0f;
        for (Car* car : traffic) {
            EXPECT_EQ(car->controller->type, "AI");
            EXPECT_TRUE(car->hovering) << car->vehicleData.prefab << " stands on its wheels";
            moving += std::abs(car->ForwardSpeed()) > 2.0f ? 1.0f : 0.0f;
        }
        EXPECT_GE(moving, 0.5f * float(c.traffic)) << "the traffic drives";
        const std::vector<Car*> parked = Cars(false);
        EXPECT_GE(parked.size(), 16u) << "the city's parked cars";
        for (Car* car : parked) {
            if (car->controller->type == "Empty") {
                EXPECT_TRUE(car->frozen);
            }
        }
        // Parked cars are no traffic.
        parked.front()->Kill();
        World::RunFrames(2);
        EXPECT_EQ(missions.targetProgress.count("TrafficSedan"), 0u);
        EXPECT_EQ(missions.missionResult, MissionManager::Result::None);
        // A wreck's blast may take a neighbour with it: at most the target's number of kills.
        std::vector<Ref<Car>> alive(traffic.begin(), traffic.end());
        for (int k = 0; k < c.target && missions.missionResult == MissionManager::Result::None; ++k) {
            if (Car* car = alive[size_t(k)].get()) car->Kill();
            World::RunFrames(2);
        }
        EXPECT_EQ(missions.missionResult, MissionManager::Result::Completed);
    }
}

}  // namespace
}  // namespace kx
