// The city description and the "Game" scene generated from it.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <set>
#include <string>

#include <nlohmann/json.hpp>

#include "core/BuiltinData.h"
#include "core/CityGenerator.h"
#include "core/DicEntry.h"
#include "core/GameLayers.h"
#include "core/Loader.h"
#include "core/TextLoader.h"
#include "missions/MissionManager.h"
#include "tests/missions/MissionFixture.h"

namespace kx {
namespace {

using Json = nlohmann::ordered_json;

// Checks the city description, the scene text committed with it and the generator that turns one
// into the other. The tests work in two ways: some parse the committed scene and measure what
// stands in it, others pass a description, altered or not, to CityGenerator::Generate and look at
// the result or the error text. Each test reads its texts anew through the helpers here, and edits
// are made to in-memory strings, so no test changes the data another one reads. Child and Root
// walk the parsed scene by name, and what they return points into that scene, which must outlive
// it.
class CityGeneratorTest : public test::MissionFixture {
protected:
    static std::string City() { return BuiltinData::ReadText(CityGenerator::kCityFile); }
    static std::string Scene() { return BuiltinData::ReadText(CityGenerator::kSceneFile); }
    static std::string Shared() { return BuiltinData::ReadText(CityGenerator::kSharedFile); }
    // Gives the first direct child with the name, or null when there is none. The contains check
    // comes first because operator[] on a const Json may not be used with a missing key, and
    // objects without children have no such entry.
    static const Json* Child(const Json& object, std::string_view name) {
        if (!object.contains("children")) return nullptr;
        for (const Json& c : object["children"])
            if (c["name"] == name) return &c;
        return nullptr;
    }
    // Throws where Child returns null, so callers can chain straight on to ["children"], and a
    // missing group ends the test with its name in the message. The reference points into the
    // scene, so pass a named Json, not a temporary.
    static const Json& Root(const Json& scene, std::string_view name) {
        for (const Json& r : scene["objects"])
            if (r["name"] == name) return r;
        throw std::runtime_error("no root " + std::string(name));
    }
};

// Edit City.txt and run korvex-citygen; the committed scene must be what the description gives.
TEST_F(CityGeneratorTest, TheCommittedSceneIsWhatTheDescriptionGives) {
    // The committed scene is also an input, since Generate carries over roots it does not make
    // itself. The texts are compared whole, so a difference in formatting or key order fails too.
    // Comparing inside EXPECT_TRUE keeps both long texts out of the failure output.
    const std::string scene = Scene();
    EXPECT_TRUE(CityGenerator::Generate(City(), scene, Shared()) == scene)
        << "data/Scenes/Game.json is stale: run korvex-citygen data/City/City.txt data/Scenes/Game.json";
}

TEST_F(CityGeneratorTest, TheCityHasItsGroupsBuildingsOfSeveralHeightsAndIsAbout400mAcross) {
    const Json scene = Json::parse(Scene());
    for (const char* name : {"Ground", "World", "Landmarks", "Street", "Buildings", "Misc", "PlayerUnitsMain",
                             "KorvexSpawnDefault", "Mission"})
        EXPECT_NO_THROW(Root(scene, name)) << name;
    // Keeps each distinct height once, in ascending order, so size() counts the different heights,
    // begin() is the lowest building and rbegin() the highest.
    std::set<double> heights;
    // Both start far beyond the opposite side, so the first building replaces them whatever its
    // position.
    double west = 1e9, east = -1e9;
    for (const Json& b : Root(scene, "Buildings")["children"]) {
        EXPECT_EQ(b["layer"], GameLayers::Buildings);
        EXPECT_NE(b["name"].get<std::string>().find("Building"), std::string::npos);
        heights.insert(b["scale"][1].get<double>());
        // A box's position is its centre and scale[0] its width along x, so half the width is
        // taken off for the west wall and added for the east one. A building at x = -175 that is
        // 30 m wide reaches from -190 to -160.
        west = std::min(west, b["position"][0].get<double>() - b["scale"][0].get<double>() / 2);
        east = std::max(east, b["position"][0].get<double>() + b["scale"][0].get<double>() / 2);
    }
    EXPECT_GE(Root(scene, "Buildings")["children"].size(), 100u);
    EXPECT_GE(heights.size(), 10u);
    EXPECT_GE(*heights.rbegin(), 40.0);
    EXPECT_LE(*heights.begin(), 10.0);
    EXPECT_GT(east - west, 350.0);
    EXPECT_LT(east - west, 450.0);
    // Street furniture is named for its destructible kind; roads and pavements carry "Street" so the
    // destructible registry passes them over.
    std::map<std::string, int> kinds;
    for (const Json& s : Root(scene, "Street")["children"]) {
        const std::string name = s["name"];
        // The kind is the name up to the first underscore: "LampPost_12" counts as "LampPost". A
        // name without an underscore counts whole, because find then gives npos and substr takes
        // everything.
        kinds[name.substr(0, name.find('_'))]++;
    }
    // Looking up a kind that was not met inserts it with a count of 0, so a missing kind fails the
    // check instead of throwing.
    for (const char* kind :
         {"StreetRoadNS", "StreetRoadEW", "StreetPavement", "LampPost", "Hydrant", "Bench"})
        EXPECT_GT(kinds[kind], 0) << kind;
    EXPECT_GT(Root(scene, "Misc")["children"].size(), 0u);
    for (const Json& v : Root(scene, "PlayerUnitsMain")["children"])
        EXPECT_TRUE(v["name"].get<std::string>().ends_with("_Prefab"));
}

// Every box of the city is drawn with a material that exists; facades follow the district styles and
// every building carries its roof slab.
TEST_F(CityGeneratorTest, EveryShapeHasAnExistingMaterialAndBuildingsTheirRoofs) {
    Loader::Install();
    const Json scene = Json::parse(Scene());
    std::map<std::string, std::set<std::string>> looks;  // name prefix -> materials
    // Visits an object and everything below it. It is a std::function captured by reference
    // because the lambda has to call itself by name.
    const std::function<void(const Json&)> visit = [&](const Json& o) {
        if (o.contains("components"))
            for (const Json& c : o["components"]) {
                // Only drawn shapes are examined; other components, such as colliders, carry no
                // look to check.
                if (c["type"] != "MeshShape") continue;
                const std::string name = o["name"];
                // ASSERT leaves only this call of the lambda: the rest of the object and its
                // children are skipped, while the objects beside it are still visited.
                ASSERT_TRUE(c.contains("material")) << name;
                EXPECT_NE(Loader::LoadMaterial(c["material"].get<std::string>()), nullptr) << name;
                looks[name.substr(0, name.find('_'))].insert(c["material"].get<std::string>());
            }
        if (o.contains("children"))
            for (const Json& child : o["children"]) visit(child);
    };
    for (const Json& root : scene["objects"]) visit(root);
    struct Case {
        const char* kind;
        std::set<std::string> materials;
    };
    // The sets must match exactly, so a kind fails on an extra material as well as on a missing
    // one. "Building" therefore needs all four facades in use somewhere in the scene. A kind that
    // does not occur yields an empty set and fails too.
    for (const Case& c : {
             Case{"StreetRoadNS", {"World/Road"}},
             Case{"StreetRoadEW", {"World/Road"}},
             Case{"StreetCrossing", {"World/RoadCrossing"}},
             Case{"StreetPavement", {"World/Sidewalk"}},
             Case{"Lawn", {"World/Grass"}},
             Case{"Sea", {"World/Water"}},
             Case{"Pond", {"World/Water"}},
             Case{"HighwayRamp", {"World/Road"}},
             Case{"LampPost", {"Props/Metal"}},
             Case{"Crate", {"Props/Crate"}},
             Case{"RedBarrel", {"Props/Barrel"}},
             Case{"Roof", {"World/Roof"}},
             Case{"Building",
                  {"World/FacadeOffice", "World/FacadeBrick", "World/FacadeConcrete",
                   "World/FacadeApartment"}},
         })
        EXPECT_EQ(looks[c.kind], c.materials) << c.kind;
    for (const Json& b : Root(scene, "Buildings")["children"]) {
        const Json* roof = Child(b, "Roof");
        ASSERT_NE(roof, nullptr) << b["name"];
        EXPECT_EQ((*roof)["components"].size(), 1u) << "a roof slab has no collider of its own";
    }
}

TEST_F(CityGeneratorTest, EveryMissionHasItsPlaceInItsDistrict) {
    const Json scene = Json::parse(Scene());
    Dictionary city;
    TextLoader::LoadText(City(), city);
    const Dictionary& areas = city.at("MissionAreas").d();
    // The block indices taken so far, as x and z pairs. Inserting a pair that is already there
    // returns false in .second, which is how two missions on one block are caught below.
    std::set<std::pair<int, int>> blocks;
    for (int n = 0; n <= 20; ++n) {
        const std::string name = "Mission" + std::to_string(n);
        SCOPED_TRACE(name);
        const Json* mission = Child(Root(scene, "Mission"), name);
        // Must stop the test here, since the pointer is dereferenced in the checks that follow.
        ASSERT_NE(mission, nullptr);
        for (const char* part :
             {"Misc", "Units", "KorvexSpawn", "HiddenPackage", "PickUpHiddenPackage_Prefab"})
            EXPECT_NE(Child(*mission, part), nullptr) << part;
        const Dictionary& area = areas.at(name).d();
        const MissionData data = *MissionManager::BindMission(n);
        EXPECT_EQ(area.at("district").s(), data.spawnLocation);
        const DicList& block = area.at("block").l();
        EXPECT_TRUE(blocks.insert({block[0].i(), block[1].i()}).second) << "a block holds one mission";

        // A mission whose target is one kind of thing placed in its area has enough of them.
        int placed = 0;
        // A mission need not have all of these groups; one that is absent adds nothing to the
        // count.
        for (const char* group : {"Misc", "Units", "Traffic"})
            if (const Json* g = Child(*mission, group))
                for (const Json& o : (*g)["children"]) {
                    const std::string object = o["name"];
                    const std::string kind = object.substr(0, object.find('_'));
                    // A target may name a group of kinds instead of a single one, so an object
                    // counts when its kind is the target itself or one of the group's members.
                    const auto& members = MissionManager::GroupMembers(data.target);
                    if (kind == data.target ||
                        std::find(members.begin(), members.end(), kind) != members.end())
                        ++placed;
                }
        // Only these targets are compared with the number placed; for the others the count is
        // ignored. A new target kind that is placed in the area by the scene has to be added here,
        // or a shortage of it goes unnoticed.
        const bool placedKind = data.target == "RedBarrel" || data.target == "Traffic" ||
                                data.target == "Unit" || data.target == "Tank" ||
                                data.target == "Helicopter" || data.target.ends_with("Turret");
        if (placedKind) {
            EXPECT_GE(placed, data.targetAmount) << data.target;
        }
    }
}

// Each district holds what it is named for, inside its own blocks (or, for the sea's and the
// airfield's pieces, along the edge they belong to).
TEST_F(CityGeneratorTest, EveryDistrictHoldsItsLandmarksInsideItsBlocks) {
    const Json scene = Json::parse(Scene());
    Dictionary city;
    TextLoader::LoadText(City(), city);
    const Dictionary& districts = city.at("Districts").d();
    // Block centres are -175 + 50 * index; a block spans 40 m and its streets 5 m more each way.
    const auto district = [&](double x, double z) -> std::string {
        // Turns a position into block indices: x = -175 gives 30 / 50 = 0.6, so block 0, and z =
        // 125 gives 6.6, so block 6. floor matters west and south of the city: -230 gives -0.5 and
        // so -1, outside the blocks, where a plain cast to int would give 0.
        const int bx = int(std::floor((x + 205) / 50)), bz = int(std::floor((z + 205) / 50));
        for (const auto& [name, entry] : districts) {
            // A district's blocks are a rectangle of indices: lowest x, lowest z, highest x,
            // highest z, with both ends included.
            const DicList& b = entry.d().at("blocks").l();
            if (bx >= b[0].i() && bx <= b[2].i() && bz >= b[1].i() && bz <= b[3].i()) return name;
        }
        return "";
    };
    std::map<std::string, std::map<std::string, int>> found;  // prefix -> district -> count
    for (const char* root : {"Landmarks", "World"})
        for (const Json& o : Root(scene, root)["children"]) {
            const std::string name = o["name"];
            // An object is counted where its centre stands, however far it reaches, so a long
            // piece such as the highway deck belongs to a single district. The whole prefix is the
            // key, which keeps "TowerCab" apart from "TowerCabin".
            found[name.substr(0, name.find('_'))][district(o["position"][0], o["position"][2])]++;
        }
    struct Case {
        const char* prefix;
        std::set<std::string> districts;  // where they may stand ("" beyond the blocks)
        int atLeast;
    };
    // To add a landmark, give its prefix, each district its centres may fall in, and the least
    // number expected. Use the empty name for pieces whose centres lie beyond the blocks.
    for (const Case& c : {
             Case{"Container", {"Docks", "Harbour"}, 20},
             Case{"CraneLeg", {""}, 16},
             Case{"Pier", {""}, 4},
             Case{"Quay", {""}, 1},
             Case{"Tank", {"Industrial"}, 8},
             Case{"Chimney", {"Industrial"}, 4},
             Case{"Pipe", {"Industrial"}, 12},
             Case{"Awning", {"Market"}, 40},
             Case{"Stand", {"Stadium"}, 16},
             Case{"CompoundWall", {"Barracks"}, 20},
             Case{"TowerCabin", {"Barracks"}, 16},
             Case{"ShedRoof", {"Barracks"}, 8},
             Case{"Sandbags", {"Barracks"}, 12},
             Case{"HillTerrace", {"Heights"}, 8},
             Case{"HillSlope", {"Heights"}, 24},
             Case{"Step", {"Heights"}, 90},
             Case{"Pond", {"Park"}, 4},
             Case{"ParkPath", {"Park"}, 8},
             Case{"FountainBasin", {"Plaza"}, 1},
             Case{"Obelisk", {"Downtown"}, 1},
             Case{"HangarWall", {"Airfield"}, 6},
             Case{"TowerCab", {"Airfield"}, 1},
             Case{"Helipad", {"Airfield"}, 1},
             Case{"Runway", {""}, 1},
             Case{"HighwayDeck", {"Highway"}, 1},
             Case{"HighwayRamp", {"Highway", "Barracks", "Airfield"}, 2},
             Case{"HighwayPillar", {"Highway"}, 10},
             Case{"Sea", {""}, 1},
             Case{"FarHill", {""}, 10},
             Case{"Boundary", {""}, 10},
         }) {
        SCOPED_TRACE(c.prefix);
        int count = 0;
        // A prefix that was not met gives an empty map here: the loop does nothing, count stays 0
        // and the minimum below fails.
        for (const auto& [where, n] : found[c.prefix]) {
            EXPECT_TRUE(c.districts.contains(where)) << "stands in \"" << where << "\"";
            count += n;
        }
        EXPECT_GE(count, c.atLeast);
    }
}

// The jet needs its runway, the highway a ramp a car can climb, and the land and sea reach the far
// clip (1000 m) every way so no view ends in the void.
TEST_F(CityGeneratorTest, TheRunwayTheRampsAndTheWorldBeyondAreBigEnough) {
    const Json scene = Json::parse(Scene());
    // The edges start at the origin and only move outwards, so without any sea or fields they stay
    // at 0 and the checks at the end fail.
    double west = 0, east = 0, south = 0, north = 0;
    for (const char* root : {"World", "Landmarks"})
        for (const Json& o : Root(scene, root)["children"]) {
            const std::string name = o["name"];
            const double x = o["position"][0], z = o["position"][2], sx = o["scale"][0], sy = o["scale"][1],
                         sz = o["scale"][2];
            // These size checks run only for pieces that are found; that a runway and two ramps
            // exist at all is checked by the landmarks test above.
            if (name.starts_with("Runway_")) {
                // Turned by 90 degrees about y, the box's own z axis lies along the world's x,
                // which is why sz is the length and sx the width.
                EXPECT_EQ(o["rotation"][1], 90.0);  // along x
                EXPECT_GE(sz, 500.0) << "runway length";
                EXPECT_GE(sx, 25.0) << "runway width";
            }
            if (name.starts_with("HighwayRamp_")) {
                // Ramps may tilt either way, so only the size of the angle counts.
                const double pitch = std::abs(o["rotation"][0].get<double>());
                EXPECT_GT(pitch, 5.0);
                EXPECT_LT(pitch, 15.0) << "a ramp a car drives up";
                // The rise is the slope length times the sine of the pitch: 32 m at 10 degrees
                // climbs about 5.56 m, just enough. The factor turns degrees into the radians that
                // sin takes.
                EXPECT_GE(sz * std::sin(pitch * 3.14159265 / 180), 5.5) << "it climbs to the deck";
            }
            // Sea and fields are measured together, so each side of the world needs just one of
            // them to reach far enough.
            if (name.starts_with("Sea_") || name.starts_with("Fields_")) {
                west = std::min(west, x - sx / 2);
                east = std::max(east, x + sx / 2);
                south = std::min(south, z - sz / 2);
                north = std::max(north, z + sz / 2);
                EXPECT_LE(sy, 3.0) << "flat";
            }
        }
    EXPECT_LE(west, -1000);
    EXPECT_GE(east, 1000);
    EXPECT_LE(south, -1000);
    EXPECT_GE(north, 1000);
}

// Missions that share a district start at different places in it.
TEST_F(CityGeneratorTest, NoTwoMissionsStartAtTheSamePlace) {
    const Json scene = Json::parse(Scene());
    std::vector<std::pair<std::string, Vec3>> spawns;
    for (const Json& m : Root(scene, "Mission")["children"]) {
        const Json* s = Child(m, "KorvexSpawn");
        ASSERT_NE(s, nullptr);
        // The spawn is placed relative to its mission, so x and z are the sums of both positions.
        // The height is the spawn's own; the mission's y is not added.
        spawns.emplace_back(
            m["name"], Vec3(float(m["position"][0]) + float((*s)["position"][0]), float((*s)["position"][1]),
                            float(m["position"][2]) + float((*s)["position"][2])));
    }
    // Missions 0 to 20. Without this check a missing mission would simply leave fewer pairs to
    // compare.
    ASSERT_EQ(spawns.size(), 21u);
    for (size_t a = 0; a < spawns.size(); ++a)
        for (size_t b = a + 1; b < spawns.size(); ++b)
            EXPECT_GT(glm::distance(spawns[a].second, spawns[b].second), 20.0f)
                << spawns[a].first << " and " << spawns[b].first;
}

TEST_F(CityGeneratorTest, RegeneratingKeepsHandMadeRootsAndReplacesTheCity) {
    // One root the generator does not make, and a bare "Street" that it does. The first must
    // survive, the second must give way to the generated one.
    const std::string kept =
        R"({"objects": [{"name": "LevelScript", "components": [{"type": "LevelScript"}]}, {"name": "Street"}]})";
    const Json scene = Json::parse(CityGenerator::Generate(City(), kept));
    EXPECT_EQ(scene["objects"][0]["name"], "LevelScript");
    int streets = 0;
    // Each comparison adds 1 or 0, so two would mean the old root was kept beside the new one.
    for (const Json& r : scene["objects"]) streets += r["name"] == "Street";
    EXPECT_EQ(streets, 1);
    // The "Street" passed in had no children, so having some shows that this is the generated
    // root.
    EXPECT_GT(Root(scene, "Street")["children"].size(), 0u);
    // Valid JSON, but an array instead of an object with roots: it must be reported as a data
    // error.
    EXPECT_NE(test::DataErrorOf([] { CityGenerator::Generate(City(), "[1, 2]"); }), "");
}

// A fight's squads are of its mission's kinds; an area that asks for squads of a mission without
// kinds is an error naming both files.
TEST_F(CityGeneratorTest, SquadsAreOfTheMissionsKinds) {
    // An empty scene text means there is nothing to carry over. The shared data is passed because
    // the squads take their kinds from the mission's enemySet there.
    const Json scene = Json::parse(CityGenerator::Generate(City(), "", Shared()));
    const Json* mission = Child(Root(scene, "Mission"), "Mission2");
    ASSERT_NE(mission, nullptr);
    const Json* spawners = Child(*mission, "Spawners");
    ASSERT_NE(spawners, nullptr);
    std::vector<std::string> entries;
    // Child order is kept, so this checks the turn the kinds are taken in as well as the kinds:
    // the third squad comes back to the first kind.
    for (const Json& s : (*spawners)["children"]) entries.push_back(s["components"][0]["spawner"]);
    // Mission2: EnemySuit and EnemySwat in turn, three squads.
    EXPECT_EQ(entries, (std::vector<std::string>{"SuitSquad", "SwatSquad", "SuitSquad"}));
    std::string shared = Shared();
    const std::string kinds = "#enemySet: [EnemySuit, EnemySwat]";
    // Finds the first occurrence only. The expected error names Mission2, so the first mission
    // with this exact set has to stay Mission2.
    const size_t at = shared.find(kinds);
    ASSERT_NE(at, std::string::npos);
    shared.replace(at, kinds.size(), "#enemySet: []");
    EXPECT_EQ(test::DataErrorOf([&] { CityGenerator::Generate(City(), "", shared); }),
              "City/City.txt: MissionAreas/Mission2: key \"squads\": its mission has no enemySet in "
              "SharedData.txt");
}

TEST_F(CityGeneratorTest, ABadDescriptionNamesTheFileTheEntryAndTheKey) {
    struct Case {
        std::string from, to, error;
    };
    // Each case makes one edit that breaks one rule and gives the beginning of the error it must
    // cause. The edits match the text of City.txt to the letter, so rewording an entry there means
    // changing its case here. Where a pattern could fit several entries, as with a spawn, the
    // first one in the file is the one changed, and it must be the entry the error names.
    for (const Case& c : {
             Case{"Mission3 [#district: Industrial", "Mission3 [#district: Nowhere",
                  "City/City.txt: MissionAreas/Mission3: key \"district\": names no district"},
             Case{"Mission3 [#district: Industrial, #block: [4, 0]",
                  "Mission3 [#district: Industrial, #block: [0, 7]",
                  "City/City.txt: MissionAreas/Mission3: key \"block\": lies outside its district"},
             Case{"BlockSize 40.0", "BlockSize 40", "City/City.txt: key \"BlockSize\": "},
             Case{"Seed 20261\n", "", "City/City.txt: missing key \"Seed\""},
             Case{"#style: [Office]", "#style: [Glass]",
                  "City/City.txt: Districts/Downtown: key \"style\": \"Glass\" is no facade style"},
             Case{"#style: [Office]", "#style: []",
                  "City/City.txt: Districts/Downtown: key \"style\": needs"},
             Case{", #style: [Office]", "", "City/City.txt: Districts/Downtown: missing key \"style\""},
             Case{"#kind: Downtown", "#kind: Suburb",
                  "City/City.txt: Districts/Downtown: key \"kind\": \"Suburb\" is no district kind"},
             Case{"#spawn: [22.0, 0.2, -22.0, 45.0]", "#spawn: [22.0, 0.2, -122.0, 315.0]",
                  "City/City.txt: MissionAreas/Mission3: key \"spawn\": lies more than two blocks"},
             Case{"#spawn: [22.0, 0.2, -22.0, 45.0]", "#spawn: [22.0, 0.2, -22.0]",
                  "City/City.txt: MissionAreas/Mission3: key \"spawn\": needs 4 floats"},
             Case{"#health: [70, 35, 0]", "#health: [70, 35]",
                  "City/City.txt: BossArenas/Mission8: key \"health\": the last stage's threshold is 0"},
             Case{"#health: [66, 33, 0]", "#health: [66, 0]",
                  "City/City.txt: BossArenas/Mission17: key \"health\": names fewer stages"},
             Case{"#stage1: [Attack 10.5 0.5 0.0,", "#stage1: [Fight 10.5 0.5 0.0,",
                  "City/City.txt: BossArenas/Mission8: key \"stage1\": \"Fight\" is no behaviour"},
             Case{"SpawnEnemies 0.0 0.5 10.5 SuitEscort", "SpawnEnemies 0.0 0.5 10.5",
                  "City/City.txt: BossArenas/Mission8: key \"stage2\": \"SpawnEnemies 0.0 0.5 10.5\": a "
                  "SpawnEnemies dummy names"},
             Case{"Taunt 10.5 0.5 0.0", "Taunt 10.5 0.5",
                  "City/City.txt: BossArenas/Mission8: key \"stage1\": \"Taunt 10.5 0.5\" is no dummy"},
             Case{"#trigger: [6.0, 1.5, 0.0, 28.0, 2.5, 40.0, -14.0",
                  "#trigger: [6.0, 1.5, 0.0, 28.0, 2.5, 40.0, -14.0, 0.0",
                  "City/City.txt: BossArenas/Mission8: key \"trigger\": needs groups of 6 numbers"},
             Case{"Mission8 [#boss: Durod", "Mission99 [#boss: Durod",
                  "City/City.txt: BossArenas/Mission99: names no mission area"},
             Case{"#squads: [Squad], #pickUps: [Explosive", "#squads: [Squadron], #pickUps: [Explosive",
                  "City/City.txt: MissionAreas/Mission3: key \"squads\": \"Squadron\" is no squad size"},
         }) {
        SCOPED_TRACE(c.to);
        // A fresh copy for each case, so that an earlier case's fault cannot be the one reported.
        std::string text = City();
        const size_t at = text.find(c.from);
        // Without this, a pattern that is no longer in the description would make replace throw
        // for a position past the end, hiding the real cause. It ends the whole test, so later
        // cases do not run.
        ASSERT_NE(at, std::string::npos);
        text.replace(at, c.from.size(), c.to);
        // Only the description is passed, with neither an earlier scene nor shared data, so these
        // errors must come from the description alone.
        const std::string error = test::DataErrorOf([&] { CityGenerator::Generate(text); });
        // Only the beginning is compared, because several messages go on with details the table
        // leaves out.
        EXPECT_TRUE(error.starts_with(c.error)) << error;
    }
}

}  // namespace
}  // namespace kx
