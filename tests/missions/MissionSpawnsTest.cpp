// The campaign's spawners on the real city: a fight's squads turn up as soldiers of its kinds.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

#include "characters/Enemy.h"
#include "flow/HeadlessMission.h"
#include "missions/MissionManager.h"
#include "tests/missions/CityRunFixture.h"

namespace kx::test {
namespace {

class MissionSpawnsTest : public CityRunFixture {};

TEST_F(MissionSpawnsTest, AFightsSquadsBringSoldiersOfItsKinds) {
    struct Case {
        int mission;
        std::set<std::string> kinds;
    };
    for (const Case& c : {Case{1, {"EnemySuit"}}, Case{2, {"EnemySuit", "EnemySwat"}}}) {
        StartGame(3);
        HeadlessMission::Run(c.mission, {}, 60 * 20);
        std::map<std::string, int> seen;
        for (Enemy* enemy : GameObject::Find("Characters")->GetComponentsInChildren<Enemy>(true))
            seen[enemy->type] += 1;
        std::set<std::string> kinds;
        for (const auto& [kind, n] : seen) kinds.insert(kind);
        EXPECT_EQ(kinds, c.kinds) << "mission " << c.mission;
    }
}

}  // namespace
}  // namespace kx::test
