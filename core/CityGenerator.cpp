/*
 * Writes the city scene as JSON text from the city description. ReadCity parses and checks the
 * description into a Plan, Builder turns the plan into root nodes, and Generate puts these after
 * the roots kept from an existing scene. Random choices in the builder come from one dice seeded
 * by the plan, so adding, removing or moving a draw changes what is drawn after it. The building
 * pass also records each block's highest roof, which the mission pass reads later, so the order in
 * Roots matters.
 */
#include "core/CityGenerator.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "core/CityBossArena.h"
#include "core/CityJson.h"
#include "core/CityLandmarks.h"
#include "core/CityMap.h"
#include "core/CityPlan.h"
#include "core/CityPopulation.h"
#include "core/DataError.h"
#include "core/GameLayers.h"
#include "core/GenericFunctionsScript.h"
#include "core/KeyReader.h"
#include "core/TextLoader.h"

namespace kx {

namespace {

using namespace city;

const std::string kFile(CityGenerator::kCityFile);

// Roots the city makes; a kept scene's roots of these names are replaced.
const std::vector<std::string> kCityRoots = {"Ground",    "World", "Landmarks",       "Street",
                                             "Buildings", "Misc",  "PlayerUnitsMain", "KorvexSpawnDefault",
                                             "Mission",   "Map"};

// Facade styles a district may name; each is the material "World/Facade<style>".
const std::vector<std::string> kFacadeStyles = {"Office", "Brick", "Concrete", "Apartment"};

// Render materials (data/Materials).
const std::string kRoad = "World/Road", kCrossing = "World/RoadCrossing", kPavement = "World/Sidewalk",
                  kGrass = "World/Grass", kGround = "World/Ground", kRoof = "World/Roof",
                  kMetal = "Props/Metal", kCrate = "Props/Crate", kBarrel = "Props/Barrel",
                  kLamp = "World/LampGlow";

// Roof slab on every building, so the facade's windows do not show on top.
constexpr double kRoofSlab = 0.1;

using City = Plan;

std::vector<std::string> Names(const DicList& list) {
    std::vector<std::string> names;
    for (const DicEntry& e : list) names.push_back(e.s());
    return names;
}

// Returns a reference to the dictionary behind the entry, not a copy, so it must not be used after
// the parsed root is gone. The entry does not know its own name, hence the context added to the
// error.
const Dictionary& EntryDict(const DicEntry& entry, const std::string& context) {
    try {
        return entry.d();
    } catch (const DataError& error) {
        throw DataError(context + ": " + error.what());
    }
}

// The exact count lets callers index the result without a check, as ReadCity does with b[0] to
// b[3].
std::vector<int> Ints(const Dictionary& d, std::string_view key, std::string_view context, size_t count) {
    return ReadKey(d, key, context, [&](const DicEntry& e) {
        std::vector<int> out;
        for (const DicEntry& v : e.l()) out.push_back(v.i());
        if (out.size() != count) throw DataError("needs " + std::to_string(count) + " integers");
        return out;
    });
}

std::vector<float> Floats(const Dictionary& d, std::string_view key, std::string_view context, size_t count) {
    return ReadKey(d, key, context, [&](const DicEntry& e) {
        std::vector<float> out;
        for (const DicEntry& v : e.l()) out.push_back(v.f());
        if (out.size() != count) throw DataError("needs " + std::to_string(count) + " floats");
        return out;
    });
}

// The reading order matters: the sizes come before the spawn check that uses Pitch, the districts
// before the areas that name them, and the areas before the boss arenas matched against them.
City ReadCity(std::string_view text) {
    Dictionary root;
    try {
        TextLoader::LoadText(text, root);
    } catch (const DataError& error) {
        throw DataError(kFile + ": " + error.what());
    }
    City city;
    // A negative seed is accepted and wraps: -1 becomes 4294967295.
    city.seed = uint32_t(ReadInt(root, "Seed", kFile));
    const std::vector<int> blocks = Ints(root, "Blocks", kFile, 2);
    city.blocksX = blocks[0];
    city.blocksZ = blocks[1];
    city.block = ReadFloat(root, "BlockSize", kFile);
    city.street = ReadFloat(root, "StreetWidth", kFile);
    city.pavement = ReadFloat(root, "PavementWidth", kFile);
    const DictionaryPtr districts = ReadDict(root, "Districts", kFile);
    for (const auto& [name, entry] : *districts) {
        const std::string context = kFile + ": Districts/" + name;
        const Dictionary& d = EntryDict(entry, context);
        const std::vector<int> b = Ints(d, "blocks", context, 4);
        const std::vector<float> h = Floats(d, "height", context, 2);
        const glm::vec4 color = ReadKey(d, "color", context, [](const DicEntry& e) {
            return GenericFunctionsScript::ColorFromList(e.l());
        });
        std::vector<std::string> styles = ReadKey(d, "style", context, [](const DicEntry& e) {
            std::vector<std::string> out;
            for (const DicEntry& v : e.l()) out.push_back(v.s());
            // MakeBuilding takes a remainder by the number of styles, so an empty list would
            // divide by zero there.
            if (out.empty()) throw DataError("needs at least one facade style");
            for (const std::string& style : out)
                if (std::find(kFacadeStyles.begin(), kFacadeStyles.end(), style) == kFacadeStyles.end())
                    throw DataError("\"" + style +
                                    "\" is no facade style (Office, Brick, Concrete, Apartment)");
            return out;
        });
        std::string kind = ReadString(d, "kind", context);
        const auto& kinds = CityLandmarks::Kinds();
        if (std::find(kinds.begin(), kinds.end(), kind) == kinds.end())
            throw DataError(KeyErrorMessage(context, "kind", "\"" + kind + "\" is no district kind"));
        // The values are positional and must follow the order of District's members. The four
        // block numbers and the two heights have like types, so a swap among them would still
        // compile.
        city.districts.push_back({name, std::move(kind), b[0], b[1], b[2], b[3], h[0], h[1],
                                  ReadInt(d, "buildings", context), color, std::move(styles)});
    }
    const DictionaryPtr areas = ReadDict(root, "MissionAreas", kFile);
    for (const auto& [name, entry] : *areas) {
        const std::string context = kFile + ": MissionAreas/" + name;
        const Dictionary& d = EntryDict(entry, context);
        MissionArea area;
        // "Mission" has 7 letters. The min keeps substr from throwing on a shorter name: "Area"
        // yields an empty string, which the next test rejects. The limit of four digits keeps stoi
        // within range, so "Mission12" gives 12 and "Mission12345" is an error.
        const std::string digits = name.substr(std::min<size_t>(7, name.size()));
        if (!name.starts_with("Mission") || digits.empty() || digits.size() > 4 ||
            !std::all_of(digits.begin(), digits.end(), [](char ch) { return ch >= '0' && ch <= '9'; }))
            throw DataError(context + ": an area is named Mission<number>");
        area.mission = std::stoi(digits);
        area.district = ReadString(d, "district", context);
        const std::vector<int> b = Ints(d, "block", context, 2);
        area.bx = b[0];
        area.bz = b[1];
        const std::vector<float> spawn = Floats(d, "spawn", context, 4);
        std::copy(spawn.begin(), spawn.end(), area.spawn.begin());
        // The spawn is relative to the centre of the area's block, not to the city. With a pitch
        // of 60, x and z may each run from -120 to 120.
        if (std::abs(spawn[0]) > 2 * city.Pitch() || std::abs(spawn[2]) > 2 * city.Pitch())
            throw DataError(KeyErrorMessage(context, "spawn", "lies more than two blocks from its block"));
        area.props = ReadInt(d, "props", context);
        area.redBarrels = ReadInt(d, "redBarrels", context);
        area.units = Names(*ReadList(d, "units", context));
        area.traffic = Names(*ReadList(d, "traffic", context));
        // The squads, spawners and pickUps keys may be left out, and the lists then stay empty;
        // the keys read above are required.
        if (d.contains("squads")) {
            area.squads = Names(*ReadList(d, "squads", context));
            for (const std::string& size : area.squads)
                if (size != "Squad" && size != "Platoon")
                    throw DataError(KeyErrorMessage(context, "squads",
                                                    "\"" + size + "\" is no squad size (Squad, Platoon)"));
        }
        if (d.contains("spawners")) area.spawners = Names(*ReadList(d, "spawners", context));
        if (d.contains("pickUps")) area.pickUps = Names(*ReadList(d, "pickUps", context));
        const auto district = std::find_if(city.districts.begin(), city.districts.end(),
                                           [&](const District& x) { return x.name == area.district; });
        if (district == city.districts.end())
            throw DataError(KeyErrorMessage(context, "district", "names no district"));
        // Both ends of a district's range belong to it, the same rule as in DistrictOf.
        if (area.bx < district->x0 || area.bx > district->x1 || area.bz < district->z0 ||
            area.bz > district->z1)
            throw DataError(KeyErrorMessage(context, "block", "lies outside its district"));
        city.missions.push_back(std::move(area));
    }
    city.bossArenas = ReadBossArenas(root, city);
    city.parkedVehicles = Names(*ReadList(root, "ParkedVehicles", kFile));
    city.parkedCount = ReadInt(root, "ParkedCount", kFile);
    city.benchDistricts = Names(*ReadList(root, "BenchDistricts", kFile));
    city.propsPerBlock = ReadInt(root, "PropsPerBlock", kFile);
    return city;
}

// Decides which mission units start 30 above the block instead of on the pavement. The names must
// match exactly, so a new aircraft kind has to be added here.
bool IsAircraft(const std::string& kind) {
    return kind == "Helicopter" || kind == "Apache" || kind == "Hind" || kind == "F22";
}

class Builder {
public:
    // The callback given to the landmarks captures this, so a Builder must not be copied or moved.
    // It may be called only once BuildingChildren has set the current block, because MakeBuilding
    // dereferences district_.
    explicit Builder(const City& city)
        : c_(city),
          dice_(city.seed),
          marks_(city, dice_,
                 [this](double x, double y, double z, double w, double h, double d, double rotY) {
                     MakeBuilding(x, y, z, w, h, d, rotY);
                 }) {
        pitch_ = c_.Pitch();
        sizeX_ = c_.SizeX();
        sizeZ_ = c_.SizeZ();
    }

    // Meant for one call per Builder: the landmark arrays are moved out and the building counter
    // is not reset. Streets, buildings, street props and parked vehicles draw from the dice in
    // this order.
    std::vector<Json> Roots() {
        std::vector<Json> roots;
        // The land of the playable area, from the quay's back to the north edge.
        const double south = -sizeZ_ / 2, north = marks_.NorthZ(), half = marks_.HalfX();
        // A box's y is its underside, so the ground reaches from -0.5 up to 0, where the roads and
        // pavements begin.
        roots.push_back(Box("Ground", GameLayers::Default, 0, -0.5, (south + north) / 2, 2 * half, 0.5,
                            north - south, Rgb(255, 255, 255), kGround, "Default"));
        roots.push_back(Group("Street", StreetChildren()));
        // Made before "World" and "Landmarks" although it is listed after them: the building pass
        // calls the landmarks for every block, and CityWide follows, before their arrays are moved
        // out. The pass also fills tallest_ for the missions.
        Json buildings = BuildingChildren();
        marks_.CityWide();
        roots.push_back(Group("World", std::move(marks_.world)));
        roots.push_back(Group("Landmarks", std::move(marks_.landmarks)));
        roots.push_back(Group("Buildings", std::move(buildings)));
        roots.push_back(Group("Misc", MiscChildren()));
        roots.push_back(Group("PlayerUnitsMain", ParkedChildren()));
        roots.push_back(Empty("KorvexSpawnDefault", 0, 0.2, 0));
        Json missions = Json::array();
        for (const MissionArea& area : c_.missions) missions.push_back(MissionChildren(area));
        roots.push_back(Group("Mission", std::move(missions)));
        // Takes the roots made so far, so it has to come last.
        roots.push_back(MapRoot(roots));
        return roots;
    }

private:
    // Centre of block (bx, bz).
    double BlockX(int bx) const { return -sizeX_ / 2 + c_.street + bx * pitch_ + c_.block / 2; }
    // The grid is centred on the origin and begins with a street. With a pitch of 60, streets of
    // 12, blocks of 48 and a total of 132, row 0 lies at -66 + 12 + 24 = -30 and row 1 at 30.
    double BlockZ(int bz) const { return -sizeZ_ / 2 + c_.street + bz * pitch_ + c_.block / 2; }
    // The first matching district wins where ranges overlap. The result refers into the plan's own
    // list, which BuildingChildren uses to work out the district's index.
    const District& DistrictOf(int bx, int bz) const {
        for (const District& d : c_.districts)
            if (bx >= d.x0 && bx <= d.x1 && bz >= d.z0 && bz <= d.z1) return d;
        throw DataError(kFile + ": Districts: block [" + std::to_string(bx) + ", " + std::to_string(bz) +
                        "] lies in no district");
    }

    Json StreetChildren() {
        Json out = Json::array();
        const glm::vec4 white = Rgb(255, 255, 255);
        // The road texture's lines run along the box's local z, so the east-west roads are turned.
        for (int i = 0; i <= c_.blocksX; ++i)
            out.push_back(Box("StreetRoadNS_" + std::to_string(i), GameLayers::Default,
                              -sizeX_ / 2 + c_.street / 2 + i * pitch_, 0, 0, c_.street, 0.05, sizeZ_, white,
                              kRoad, "Asphalt"));
        // The bound is inclusive because three rows of blocks need four roads. Width and length
        // are given as before the turn, which is why sizeX_ stands in the place of the depth.
        for (int j = 0; j <= c_.blocksZ; ++j) {
            Json road = Box("StreetRoadEW_" + std::to_string(j), GameLayers::Default, 0, 0,
                            -sizeZ_ / 2 + c_.street / 2 + j * pitch_, c_.street, 0.05, sizeX_, white, kRoad,
                            "Asphalt");
            road["rotation"] = Vec(0, 90, 0);
            out.push_back(std::move(road));
        }
        // Crossings lie a little above both roads, so neither's lines run through them.
        for (int j = 0; j <= c_.blocksZ; ++j)
            for (int i = 0; i <= c_.blocksX; ++i)
                out.push_back(Box("StreetCrossing_" + std::to_string(i) + "_" + std::to_string(j),
                                  GameLayers::Default, -sizeX_ / 2 + c_.street / 2 + i * pitch_, 0,
                                  -sizeZ_ / 2 + c_.street / 2 + j * pitch_, c_.street, 0.06, c_.street, white,
                                  kCrossing, "Asphalt"));
        // These count across the whole city, not per block, so that the names stay unique; the
        // quay's lamps carry on from the last corner lamp.
        int lamp = 0, hydrant = 0, bench = 0;
        for (int bz = 0; bz < c_.blocksZ; ++bz)
            for (int bx = 0; bx < c_.blocksX; ++bx) {
                const double x = BlockX(bx), z = BlockZ(bz);
                const District& d = DistrictOf(bx, bz);
                out.push_back(Box("StreetPavement_" + std::to_string(bx) + "_" + std::to_string(bz),
                                  GameLayers::Default, x, 0, z, c_.block, 0.2, c_.block, white, kPavement,
                                  "Concrete"));
                const double corner = c_.block / 2 - 0.6;
                // k % 2 picks the side in x and k / 2 the side in z, so 0 to 3 visit all four
                // corners.
                for (int k = 0; k < 4; ++k)
                    out.push_back(
                        LampPost(++lamp, x + (k % 2 ? corner : -corner), z + (k / 2 ? corner : -corner)));
                const double side = c_.block / 2 - 1.0;
                // Stands 1 in from the block's south edge and at least 4 further from that line's
                // ends: with a block of 40, side is 19 and the offset lies between -15 and 15.
                out.push_back(Box("Hydrant_" + std::to_string(++hydrant), GameLayers::Destructibles,
                                  x + dice_.Step(-side + 4, side - 4, 0.5), 0.2, z - side, 0.4, 0.8, 0.4,
                                  Rgb(220, 60, 45), kMetal, "Metal"));
                // Only blocks with benches draw here, so changing the bench districts also shifts
                // the later draws.
                if (std::find(c_.benchDistricts.begin(), c_.benchDistricts.end(), d.name) !=
                    c_.benchDistricts.end())
                    for (int k = 0; k < 2; ++k)
                        out.push_back(Box("Bench_" + std::to_string(++bench), GameLayers::Destructibles,
                                          x + (k ? side : -side), 0.2,
                                          z + dice_.Step(-side + 4, side - 4, 0.5), 0.6, 0.5, 2.0,
                                          Rgb(255, 255, 255), kCrate, "Wood"));
            }
        // Along the quay in front of the docks and the harbour.
        for (int k = 0; k < 9; ++k)
            out.push_back(LampPost(++lamp, -sizeX_ / 2 + 5 + 25 * k, -sizeZ_ / 2 - 3));
        return out;
    }

    // Footprints (x, z, width, depth) inside a block of the district's building count.
    std::vector<std::array<double, 4>> Footprints(int count) {
        // With a block of 40 and a pavement of 4, inner is 31, half is 14.5 and q is 8.25. Two
        // halves then cover -15.5 to -1 and 1 to 15.5, which leaves an alley of 2 between them and
        // 0.5 free to the pavement on each side.
        const double inner = c_.block - 2 * c_.pavement - 1.0, half = (inner - 2.0) / 2;
        const double q = half / 2 + 1.0;
        // Only the case of two buildings draws from the dice, to split the block along x or along
        // z. A count above three gives the four quarters, so 5 makes four buildings as well.
        switch (count) {
            case 0:
                return {};
            case 1:
                return {{0, 0, inner, inner}};
            case 2:
                if (dice_.Int(0, 1)) return {{-q, 0, half, inner}, {q, 0, half, inner}};
                return {{0, -q, inner, half}, {0, q, inner, half}};
            case 3:
                return {{-q, 0, half, inner}, {q, -q, half, half}, {q, q, half, half}};
            default:
                return {{-q, -q, half, half}, {q, -q, half, half}, {-q, q, half, half}, {q, q, half, half}};
        }
    }

    // The district colour tints the facade texture: a light wash of its hue, so the windows stay
    // readable, darkened or lightened a little per building.
    static glm::vec4 Tint(const glm::vec4& color, float shade) {
        // Dividing by the strongest channel keeps the hue and drops the brightness; the small
        // floor avoids dividing by zero for black. The colour 0.5, 0.25, 0 with shade 1 becomes 1,
        // 0.8, 0.6, and with shade 1.15 it becomes 1, 0.92, 0.69, the first channel being capped.
        const float top = std::max({color.x, color.y, color.z, 1e-3f});
        glm::vec4 tint(1);
        for (int ch = 0; ch < 3; ++ch) tint[ch] = std::min(1.0f, (0.6f + 0.4f * color[ch] / top) * shade);
        return tint;
    }

    // A building with its facade, and a roof slab child of its own so the windows stop at the top.
    Json Building(int n, double x, double y, double z, double w, double h, double depth, double rotY,
                  const glm::vec4& tint, const std::string& style) {
        // A child is scaled by its parent, so the roof's height is divided by h: for a building 20
        // high, 0.1 / 20 = 0.005 of its own units, which is 0.1 in the world again.
        Json o = Box("Building_" + std::to_string(n), GameLayers::Buildings, x, y, z, w, h, depth, tint,
                     "World/Facade" + style, "Concrete");
        if (rotY != 0) o["rotation"] = Vec(0, rotY, 0);
        // In the building's own units: its box spans -0.5..0.5.
        Json roof = Box("Roof", GameLayers::Buildings, 0, 0.5, 0, 1, kRoofSlab / h, 1, Rgb(255, 255, 255),
                        kRoof, "", false);
        roof.erase("static");
        o["children"] = Json::array({std::move(roof)});
        return o;
    }

    // A facade building of the current block's district, remembered as the block's roof for the
    // hidden package when it is the tallest.
    void MakeBuilding(double x, double y, double z, double w, double h, double depth, double rotY) {
        // Works on the block that BuildingChildren has made current, whether called from there or
        // by the landmarks through the callback. x and z are city coordinates.
        const District& d = *district_;
        const float shade = float(dice_.Int(85, 115)) / 100.0f;
        // Must be picked before the next line raises building_. The count runs over the whole
        // city, so a district's styles take turns but need not start with its first one.
        const std::string& style = d.styles[size_t(building_) % d.styles.size()];
        buildings_.push_back(Building(++building_, x, y, z, w, h, depth, rotY, Tint(d.color, shade), style));
        auto& roof = tallest_[size_t(blockZ_ * c_.blocksX + blockX_)];
        // Kept relative to the block's centre, because the mission node that uses it is placed
        // there. A building 20 high standing at 0.2 gives 20.3; on a tie the earlier building
        // stays.
        if (y + h + kRoofSlab > roof[1]) roof = {x - BlockX(blockX_), y + h + kRoofSlab, z - BlockZ(blockZ_)};
    }

    Json BuildingChildren() {
        buildings_ = Json::array();
        // A block without buildings keeps this start value, which puts its package at the block's
        // centre on top of the pavement.
        tallest_.assign(size_t(c_.blocksX * c_.blocksZ), {0, 0.2, 0});
        std::vector<int> seen(c_.districts.size(), 0);
        for (int bz = 0; bz < c_.blocksZ; ++bz)
            for (int bx = 0; bx < c_.blocksX; ++bx) {
                const District& d = DistrictOf(bx, bz);
                district_ = &d;
                blockX_ = bx;
                blockZ_ = bz;
                // How many blocks of this district came before this one, in row order. The
                // subtraction works only because d refers into the plan's district list.
                const int index = seen[size_t(&d - c_.districts.data())]++;
                // True means the landmarks took the block and it gets no ordinary buildings. The
                // current block is set above because they may call MakeBuilding while doing so.
                if (marks_.Block(d, bx, bz, index)) continue;
                const double x = BlockX(bx), z = BlockZ(bz);
                for (const auto& f : Footprints(d.buildings)) {
                    // Width and depth shrink by separate draws, each taken off both sides, so the
                    // building stays centred in its lot: a width of 14.5 with an inset of 1.5
                    // leaves 11.5.
                    const double inset = dice_.Step(0, 2, 0.5);
                    const double w = f[2] - 2 * inset, depth = f[3] - 2 * dice_.Step(0, 2, 0.5);
                    const double h = dice_.Step(d.lowest, d.highest, 0.5);
                    MakeBuilding(x + f[0], 0.2, z + f[1], w, h, depth, 0);
                }
            }
        // A member is not moved out by a plain return, so without the move the whole array would
        // be copied. The next pass assigns it afresh.
        return std::move(buildings_);
    }

    // A lamp post with its lamp, which the night lights up (its material and a light at the head).
    Json LampPost(int n, double x, double z) {
        // The head's size is in the post's units, so 2.4 x 0.05 x 2.4 comes out as 0.6 x 0.25 x
        // 0.6 in the world.
        Json o = Box("LampPost_" + std::to_string(n), GameLayers::Destructibles, x, 0.2, z, 0.25, 5.0, 0.25,
                     Rgb(120, 120, 130), kMetal, "Metal");
        // In the post's own units: it spans -0.5..0.5 and is 0.25 x 5 x 0.25 metres.
        Json head = Box("LampHead", GameLayers::Destructibles, 0, 0.5, 0, 2.4, 0.05, 2.4, Rgb(255, 255, 255),
                        kLamp, "", false);
        head.erase("static");
        o["children"] = Json::array({std::move(head)});
        return o;
    }

    // The callers take the result as x and z from the block's centre, then the heading along that
    // side.
    std::array<double, 3> Kerbside(int side, double along, double offset) const {
        return c_.Kerbside(side, along, offset);
    }

    // A kind other than "RedBarrel" and "Crate" falls through to the plain barrel without an
    // error.
    Json Prop(const std::string& kind, int n, double x, double z) {
        if (kind == "RedBarrel")
            return Box("RedBarrel_" + std::to_string(n), GameLayers::Destructibles, x, 0, z, 0.8, 1.2, 0.8,
                       Rgb(255, 255, 255), kBarrel, "Metal");
        if (kind == "Crate")
            return Box("Crate_" + std::to_string(n), GameLayers::Destructibles, x, 0, z, 1.2, 1.2, 1.2,
                       Rgb(255, 255, 255), kCrate, "Wood");
        return Box("Barrel_" + std::to_string(n), GameLayers::Destructibles, x, 0, z, 0.8, 1.2, 0.8,
                   Rgb(110, 140, 190), kMetal, "Metal");
    }

    Json MiscChildren() {
        Json out = Json::array();
        int n = 0;
        const char* kinds[] = {"Crate", "Barrel", "RedBarrel"};
        for (int bz = 0; bz < c_.blocksZ; ++bz)
            for (int bx = 0; bx < c_.blocksX; ++bx) {
                // The number of props is itself drawn, so a block may stay empty and propsPerBlock
                // is a maximum.
                const int count = dice_.Int(0, c_.propsPerBlock);
                for (int k = 0; k < count; ++k) {
                    const auto p = Kerbside(dice_.Int(0, 3), dice_.Step(-1, 1, 0.125), 1.0);
                    out.push_back(Prop(kinds[dice_.Int(0, 2)], ++n, BlockX(bx) + p[0], BlockZ(bz) + p[1]));
                }
            }
        return out;
    }

    Json ParkedChildren() {
        Json out = Json::array();
        // Without this return the remainder below would divide by zero. The kinds are then used in
        // turn, so listing one twice makes it twice as frequent.
        if (c_.parkedVehicles.empty()) return out;
        for (int k = 0; k < c_.parkedCount; ++k) {
            const int bx = dice_.Int(0, c_.blocksX - 1), bz = dice_.Int(0, c_.blocksZ - 1);
            const auto p = Kerbside(dice_.Int(0, 3), dice_.Step(-0.75, 0.75, 0.25), 1.5);
            const std::string& kind = c_.parkedVehicles[size_t(k) % c_.parkedVehicles.size()];
            out.push_back(Empty(kind + "_Prefab", BlockX(bx) + p[0], 0.2, BlockZ(bz) + p[1], p[2]));
        }
        return out;
    }

    // Places everything relative to the block's centre, since the mission node stands there, and
    // uses no dice of its own: props, units and traffic are spread by their position in the list.
    Json MissionChildren(const MissionArea& area) {
        Json misc = Json::array(), units = Json::array(), traffic = Json::array();
        for (int k = 0; k < area.props; ++k) {
            // Props go round the four sides, and each full round moves further along. With 12
            // props the divisor is 11 / 4 = 2, so the rounds lie at -0.8, 0 and 0.8. The max
            // avoids dividing by zero when there are four props or fewer.
            const auto p =
                Kerbside(k % 4, -0.8 + 1.6 * double(k / 4) / std::max(1, (area.props - 1) / 4), 2.0);
            // The red barrels take the first places. With redBarrels at 2, props 0 and 1 are red,
            // 2 is a plain barrel and 3 a crate.
            const char* kind = k < area.redBarrels ? "RedBarrel" : (k % 2 ? "Crate" : "Barrel");
            misc.push_back(Prop(kind, k + 1, p[0], p[1]));
        }
        for (size_t k = 0; k < area.units.size(); ++k) {
            const std::string& kind = area.units[k];
            const int side = int(k % 4);
            // The integer division steps once per four units: units 0 to 3 stand at -0.5, 4 to 7
            // at 0 and 8 to 11 at 0.5. Traffic below does the same in steps of 0.6.
            const double along = -0.5 + double(k / 4) * 0.5;
            if (kind.find("Turret") != std::string::npos) {  // on the pavement corners
                // The middle of the pavement: 18 from the centre for a block of 40 and a pavement
                // of 4. The unit's place in the list picks the corner, and along is not used here.
                const double corner = c_.block / 2 - c_.pavement / 2;
                units.push_back(Empty(kind + "_Prefab", side % 2 ? corner : -corner, 0.2,
                                      side / 2 ? corner : -corner, 45 + 90 * side));
            } else {
                const auto p = Kerbside(side, along, c_.street / 2);
                units.push_back(Empty(kind + "_Prefab", p[0], IsAircraft(kind) ? 30.0 : 0.2, p[1], p[2]));
            }
        }
        for (size_t k = 0; k < area.traffic.size(); ++k) {  // in the lanes round the block
            const auto p = Kerbside(int(k % 4), -0.6 + double(k / 4) * 0.6, c_.street * 0.75);
            traffic.push_back(Empty(area.traffic[k] + "_Prefab", p[0], 0.2, p[1], p[2]));
        }
        // Filled by BuildingChildren with the same row-by-row index, so the buildings must be made
        // before the missions.
        const auto& roof = tallest_[size_t(area.bz * c_.blocksX + area.bx)];

        Json children = Json::array();
        children.push_back(Group("Misc", std::move(misc)));
        children.push_back(Group("Units", std::move(units)));
        // Traffic, like the spawners and pick-ups below, gets a group only when it has entries,
        // whereas "Misc" and "Units" are written even when empty.
        if (!traffic.empty()) children.push_back(Group("Traffic", std::move(traffic)));
        children.push_back(Empty("KorvexSpawn", area.spawn[0], area.spawn[1], area.spawn[2], area.spawn[3]));
        // A low plinth marks the package's place; the package itself is a pick-up standing on it.
        Json plinth = Box("HiddenPackage", GameLayers::Default, roof[0], roof[1], roof[2], 0.9, 0.12, 0.9,
                          Rgb(90, 60, 120), kMetal, "", false);
        plinth.erase("static");
        children.push_back(std::move(plinth));
        // Raised by the plinth's height of 0.12, so that it rests on the plinth instead of inside
        // it.
        children.push_back(PlacedPickUp("HiddenPackage", roof[0], roof[1] + 0.12, roof[2]));
        Json spawners = AreaSpawners(c_, area);
        if (!spawners.empty()) children.push_back(Group("Spawners", std::move(spawners)));
        Json pickUps = AreaPickUps(c_, area);
        if (!pickUps.empty()) children.push_back(Group("PickUps", std::move(pickUps)));
        // Nested here so that the arena's coordinates count from this block's centre and the arena
        // is switched on together with its mission.
        for (const BossArena& arena : c_.bossArenas)
            if (arena.mission == area.mission) children.push_back(BossMissionJson(arena));

        Json o = Empty("Mission" + std::to_string(area.mission), BlockX(area.bx), 0, BlockZ(area.bz));
        // Off until mission set-up switches its own area on: its spawners and pick-ups start then.
        o["active"] = false;
        o["children"] = std::move(children);
        return o;
    }

    // A reference, so the plan must outlive the Builder.
    const City& c_;
    Dice dice_;
    // Declared after c_ and dice_ because members are initialised in this order and the landmarks
    // are constructed with both.
    CityLandmarks marks_;
    double pitch_, sizeX_, sizeZ_;
    Json buildings_;
    // Buildings made so far in the whole city; it numbers the names and chooses the facade style.
    int building_ = 0;
    // The current block's district, null until BuildingChildren reaches its first block.
    const District* district_ = nullptr;
    int blockX_ = 0, blockZ_ = 0;
    std::vector<std::array<double, 3>> tallest_;  // per block: roof point of its tallest building
};

}  // namespace

// An empty keptScene starts a new scene. Otherwise the old scene's roots that are not the city's
// own come first, in their old order, and the fresh city roots follow. ReadEnemySets is given the
// plan before the Builder reads it.
std::string CityGenerator::Generate(std::string_view cityText, std::string_view keptScene,
                                    std::string_view sharedText) {
    City city = ReadCity(cityText);
    ReadEnemySets(sharedText, city);
    Json objects = Json::array();
    if (!keptScene.empty()) {
        // With false as the last argument the parser returns a discarded value instead of
        // throwing, so bad text gets the same error as a wrong shape. The tests must stay in this
        // order: indexing a const object by a key it lacks is undefined.
        const Json kept = Json::parse(keptScene, nullptr, false);
        if (kept.is_discarded() || !kept.is_object() || !kept.contains("objects") ||
            !kept["objects"].is_array())
            throw DataError(std::string(kSceneFile) + ": not a scene (an object with \"objects\")");
        for (const Json& root : kept["objects"]) {
            // A root without a name reads as "" and is therefore kept.
            const std::string name = root.value("name", "");
            if (std::find(kCityRoots.begin(), kCityRoots.end(), name) == kCityRoots.end())
                objects.push_back(root);
        }
    }
    // Roots returns its vector by value, so the loop keeps the nodes alive without needing the
    // temporary Builder.
    for (Json& root : Builder(city).Roots()) objects.push_back(std::move(root));
    // One object per line at the top two levels keeps the file readable and its diffs small.
    std::string text = "{\"objects\": [\n";
    for (size_t i = 0; i < objects.size(); ++i) {
        const Json& root = objects[i];
        if (root.contains("children") && !root["children"].empty()) {
            // Works on a copy without the children, so that the remaining keys can be dumped in
            // one go and the children written line by line after them.
            Json head = root;
            head.erase("children");
            std::string h = head.dump();
            h.pop_back();  // reopen the object for its children
            // For a root with only a name, the text goes from {"name":"World"} to
            // {"name":"World","children": [ and the comma is needed. If no other key is left, the
            // text is just an opening brace and a comma would break the JSON.
            text += h + (head.empty() ? "" : ",") + "\"children\": [\n";
            const Json& children = root["children"];
            for (size_t k = 0; k < children.size(); ++k)
                text += "  " + children[k].dump() + (k + 1 < children.size() ? ",\n" : "\n");
            text += "]}";
        } else {
            text += root.dump();
        }
        // JSON allows no comma after the last element, so the final root ends with a line break
        // only.
        text += i + 1 < objects.size() ? ",\n" : "\n";
    }
    text += "]}\n";
    return text;
}

}  // namespace kx
