// The campaign's content in the "Game" scene: every fight has soldiers of its mission's kinds,
// enough of them, in its own streets; every placed pick-up and spawner names real data.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <set>
#include <string>

#include <nlohmann/json.hpp>

#include "characters/CharacterManager.h"
#include "core/BuiltinData.h"
#include "core/CityGenerator.h"
#include "core/Loader.h"
#include "missions/MissionManager.h"
#include "missions/PickUpManager.h"
#include "missions/SpawnerManager.h"
#include "tests/missions/MissionFixture.h"

namespace kx::test {
namespace {

using Json = nlohmann::ordered_json;

// Compares the scene file with the shared data as text, without creating any object of the scene.
// Areas picks out the mission objects by number, Child steps down to a named group, and
// ComponentField reads the entry name that a spawner or pick-up carries; the managers' Bind
// functions then turn that name into data to check. Areas and Child return pointers into the
// parsed scene, so a test keeps the scene in a local variable for as long as it uses them.
class MissionContentTest : public MissionFixture {
protected:
    static Json Scene() { return Json::parse(BuiltinData::ReadText(CityGenerator::kSceneFile)); }
    // Looks at direct children and returns the first match. An object without children and one
    // without a match both give nullptr.
    static const Json* Child(const Json& object, std::string_view name) {
        if (!object.contains("children")) return nullptr;
        for (const Json& c : object["children"])
            if (c["name"] == name) return &c;
        return nullptr;
    }
    static std::map<int, const Json*> Areas(const Json& scene) {
        std::map<int, const Json*> out;
        for (const Json& root : scene["objects"])
            if (root["name"] == "Mission")
                for (const Json& m : root["children"])
                    out[std::stoi(m["name"].get<std::string>().substr(7))] = &m;
        return out;
    }
    // An absent component and an absent field both give "", so callers can treat the two alike.
    static std::string ComponentField(const Json& object, std::string_view type, std::string_view field) {
        for (const Json& c : object.value("components", Json::array()))
            if (c["type"] == type) return c.value(std::string(field), "");
        return "";
    }
};

// Adds up, for each mission, the soldiers its enemy spawners can supply and the kinds they come
// in, then compares both with what the mission asks for. Spawners of other types are left out of
// the sums.
TEST_F(MissionContentTest, EveryFightOnFootHasEnoughSoldiersOfItsKinds) {
    const Json scene = Scene();
    const auto areas = Areas(scene);
    int fights = 0;
    for (const auto& [n, area] : areas) {
        const std::shared_ptr<MissionData> mission = MissionManager::BindMission(n);
        // As a set, a kind listed twice in the mission counts once and can be compared with the
        // kinds used.
        const std::set<std::string> kinds(mission->enemySet.begin(), mission->enemySet.end());
        int stock = 0;
        std::set<std::string> used;
        if (const Json* spawners = Child(*area, "Spawners"))
            for (const Json& s : (*spawners)["children"]) {
                const SpawnerData data = SpawnerManager::BindSpawner(ComponentField(s, "Spawner", "spawner"));
                if (data.type != SPAWNER_TYPES::Enemy) continue;
                EXPECT_TRUE(kinds.contains(data.subType)) << "mission " << n << ": " << data.subType;
                used.insert(data.subType);
                stock += data.amount;
                // In the streets round the block, not inside it.
                const Json& p = s["position"];
                // The larger of the two ground distances decides, so the area kept free is a
                // square: (15, 25) passes with 25, while (15, 18) fails although it is over 20
                // from the centre in a straight line.
                const double x = std::abs(p[0].get<double>()), z = std::abs(p[2].get<double>());
                EXPECT_GT(std::max(x, z), 20.0) << "mission " << n << ": " << s["name"];
            }
        const bool onFoot = mission->target == "Enemy";
        if (onFoot) {
            ++fights;
            // With fewer soldiers than targets the mission could not be completed.
            EXPECT_GE(stock, mission->targetAmount) << "mission " << n;
            // Foreign kinds are caught in the loop above; equality here also catches a kind no
            // spawner uses.
            EXPECT_EQ(used, kinds) << "mission " << n << " leaves some of its kinds out";
        } else if (!kinds.empty() && n != 8 && n != 17 && n != 20) {
            // Missions with another goal need no set number of soldiers, just some if they name
            // kinds; 8, 17 and 20 are exempt.
            EXPECT_GT(stock, 0) << "mission " << n << " names soldiers but has none";
        }
    }
    // Also fails if the loop found no missions, when all the checks above would be skipped.
    EXPECT_EQ(fights, 6);
}

TEST_F(MissionContentTest, PlacedPickUpsAndEveryEntryHaveTheirTemplates) {
    const Json scene = Scene();
    for (const auto& [n, area] : Areas(scene)) {
        std::vector<const Json*> placed;
        if (const Json* group = Child(*area, "PickUps"))
            for (const Json& p : (*group)["children"]) placed.push_back(&p);
        // Sits directly below the mission, not in its "PickUps" group, so it is fetched
        // separately; every mission must have one.
        const Json* package = Child(*area, "PickUpHiddenPackage_Prefab");
        ASSERT_NE(package, nullptr) << "mission " << n;
        placed.push_back(package);
        for (const Json* p : placed) {
            const std::string name = ComponentField(*p, "PickUp", "pickUp");
            // Stops the test here, since the next line binds the same entry.
            ASSERT_TRUE(PickUpManager::HasEntry(name)) << "mission " << n << ": " << name;
            // The scene holds the prefab path as text of its own, which has to agree with the path
            // built from the data.
            EXPECT_EQ((*p)["prefab"], "PickUps/" + PickUpManager::BindPickUp(name).prefab + "_Prefab");
        }
    }
    // Goes through all entries, including those no mission places, because drops can name them
    // too.
    for (const auto& [name, entry] : Scripts::data()->Shared->at(PickUpManager::kSection).d()) {
        const PickUpData data = PickUpManager::BindPickUp(name);
        EXPECT_TRUE(Loader::FindTemplate("PickUps/" + data.prefab + "_Prefab")) << name;
        if (data.effect != "None") {
            EXPECT_TRUE(Loader::FindTemplate("Effects/" + data.effect + "_PS")) << name;
        }
    }
    // What soldiers and broken things drop is data the registries can make.
    for (const auto& [kind, entry] : Scripts::data()->Shared->at("Characters").d())
        for (const std::string& drop : CharacterManager::BindCharacter(kind).pickUps)
            EXPECT_TRUE(drop == "Random" || PickUpManager::HasEntry(drop)) << kind << ": " << drop;
}

TEST_F(MissionContentTest, EverySpawnerEntryStandsSomewhereInTheScene) {
    std::set<std::string> named;
    // A std::function, because a plain lambda has no name by which to call itself.
    std::function<void(const Json&)> visit = [&](const Json& o) {
        if (const std::string entry = ComponentField(o, "Spawner", "spawner"); !entry.empty())
            named.insert(entry);
        for (const Json& c : o.value("children", Json::array())) visit(c);
    };
    const Json scene = Scene();
    // Starts from every root, so a spawner outside the missions counts as placed too.
    for (const Json& root : scene["objects"]) visit(root);
    for (const auto& [name, entry] : Scripts::data()->Shared->at(SpawnerManager::kSection).d())
        EXPECT_TRUE(named.contains(name)) << name << " is data nothing places";
    // The other direction: a name in the scene without data behind it.
    for (const std::string& name : named) EXPECT_TRUE(SpawnerManager::HasEntry(name)) << name;
}

}  // namespace
}  // namespace kx::test
