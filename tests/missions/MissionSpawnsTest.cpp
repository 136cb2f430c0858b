// The campaign's spawners on the real city: a fight's squads turn up as soldiers of its kinds.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

#include "characters/Enemy.h"
#include "flow/HeadlessMission.h"
#include "missions/MissionManager.h"
#include "missions/SpawnerManager.h"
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
        // Every squad of the area within reach of the hero where he starts.
        for (auto& [name, entry] : Scripts::data()->Shared->at(SpawnerManager::kSection).d())
            if (name.ends_with("Squad") || name.ends_with("Platoon"))
                entry.d().set("range", DicEntry(500.0f));
        HeadlessMission::Run(c.mission, {}, 60 * 20);
        // Only the mission's own area has started its spawners.
        const GameObject* area = GameObject::Find("Mission/Mission" + std::to_string(c.mission));
        ASSERT_NE(area, nullptr);
        for (const Ref<GameObject>& s : Scripts::spawners()->spawners)
            if (s) {
                EXPECT_TRUE(s->transform()->IsChildOf(area->transform())) << s->name();
            }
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
