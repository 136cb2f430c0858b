#include "core/CityLandmarks.h"

#include <algorithm>
#include <cmath>

#include "core/GameLayers.h"

namespace kx::city {

namespace {

constexpr int kDefault = GameLayers::Default;
constexpr double kPavementTop = 0.2;  // blocks are paved slabs this high
constexpr double kPi = 3.14159265358979;

// Render materials (data/Materials).
const std::string kRoad = "World/Road", kPaving = "World/Sidewalk", kGrass = "World/Grass",
                  kDirt = "World/Ground", kWater = "World/Water", kMetal = "Props/Metal",
                  kWood = "Props/Crate", kRoof = "World/Roof", kGlass = "World/FacadeOffice",
                  kPaint = "World/Paint";

Look Solid(const std::string& material, const std::string& physics, glm::vec4 color = Rgb(255, 255, 255)) {
    return Look{material, physics, color};
}
Look Round(const std::string& material, const std::string& physics, glm::vec4 color = Rgb(255, 255, 255)) {
    Look l{material, physics, color};
    l.shape = "Cylinder";
    return l;
}
// Far scenery: no collider, no shadow.
Look Far(const std::string& material, glm::vec4 color) {
    Look l{material, "", color, false};
    l.shadows = false;
    return l;
}

const glm::vec4 kContainerColors[] = {Rgb(190, 60, 40),  Rgb(40, 90, 160),   Rgb(60, 130, 70),
                                      Rgb(210, 150, 40), Rgb(120, 120, 125), Rgb(150, 70, 120)};
const glm::vec4 kAwningColors[] = {Rgb(200, 50, 45), Rgb(240, 240, 230), Rgb(50, 120, 190), Rgb(70, 150, 80),
                                   Rgb(230, 170, 40)};
const glm::vec4 kCraneYellow = Rgb(230, 180, 30), kConcrete = Rgb(185, 185, 180), kOlive = Rgb(120, 125, 85),
                kSand = Rgb(205, 190, 140), kWhite = Rgb(250, 250, 250);

}  // namespace

const std::vector<std::string>& CityLandmarks::Kinds() {
    static const std::vector<std::string> kinds = {"Town",    "Docks",    "Harbour", "Industrial", "Market",
                                                   "Stadium", "Barracks", "OldTown", "Plaza",      "Downtown",
                                                   "Highway", "Heights",  "Park",    "Airfield"};
    return kinds;
}

double CityLandmarks::HalfX() const {
    return p_.SizeX() / 2 + 125;
}
double CityLandmarks::SouthZ() const {
    return -p_.SizeZ() / 2 - 25;
}
double CityLandmarks::NorthZ() const {
    return p_.SizeZ() / 2 + 95;
}

void CityLandmarks::Add(Json& to, std::string_view what, double x, double y, double z, double sx, double sy,
                        double sz, const Look& look, Vec3 rot) {
    to.push_back(
        Piece(std::string(what) + "_" + std::to_string(++n_), kDefault, x, y, z, sx, sy, sz, look, rot));
}

void CityLandmarks::Slope(Json& to, std::string_view what, bool alongX, double across, double a, double ya,
                          double b, double yb, double w, double t, const Look& look) {
    if (b < a) {  // from low x (or z) to high, so the angle stays within a quarter turn
        std::swap(a, b);
        std::swap(ya, yb);
    }
    const double run = b - a, rise = yb - ya;
    const double len = std::sqrt(run * run + rise * rise), angle = std::atan2(rise, run);
    // The slab's top passes through both ends: its centre sits half a thickness below the middle
    // of that line, along the top's normal.
    const double nAlong = -std::sin(angle) * t / 2, nUp = std::cos(angle) * t / 2;
    const double mid = (a + b) / 2 - nAlong, midY = (ya + yb) / 2 - nUp;
    const double deg = angle * 180 / kPi;
    if (alongX)  // a turn about z lifts +x
        Add(to, what, mid, midY - t / 2, across, len, t, w, look, Vec3(0, 0, float(deg)));
    else  // a turn about x lowers +z
        Add(to, what, across, midY - t / 2, mid, w, t, len, look, Vec3(float(-deg), 0, 0));
}

// A flight of 0.2 m steps from (x, z) on y0 up rise metres over run, towards -x (alongX) or -z.
// Its collider is one even slope through the back of every tread: a capsule stepping riser by riser
// catches on the nosings, and feet stay within a riser of the steps drawn.
void CityLandmarks::Stairs(bool alongX, double x, double z, double y0, double rise, double run,
                           double width) {
    const int steps = int(std::round(rise / 0.2));
    const double tread = run / steps;
    Look step = Solid(kPaving, "Concrete", kConcrete);
    step.collider = false;
    for (int s = 0; s < steps; ++s) {
        const double h = rise * (s + 1) / steps, at = tread * (s + 0.5);
        if (alongX)
            Add(landmarks, "Step", x - at, y0, z, tread, h, width, step);
        else
            Add(landmarks, "Step", x, y0, z - at, width, h, tread, step);
    }
    Look slope = Solid("", "Concrete");
    slope.visible = false;
    Slope(landmarks, "StairSlope", alongX, alongX ? z : x, (alongX ? x : z) - run, y0 + rise, alongX ? x : z,
          y0, width, 0.5, slope);
}

bool CityLandmarks::Block(const District& d, int bx, int bz, int index) {
    const double x = p_.BlockX(bx), z = p_.BlockZ(bz);
    const std::string& k = d.kind;
    if (k == "Docks" || k == "Harbour")
        Docks(d, x, z, index);
    else if (k == "Industrial")
        Industrial(x, z, index);
    else if (k == "Market")
        Market(x, z);
    else if (k == "Stadium")
        Stadium(x, z, index);
    else if (k == "Barracks")
        Barracks(x, z, index);
    else if (k == "OldTown")
        OldTown(d, x, z);
    else if ((k == "Plaza" && index == 0) || (k == "Downtown" && index == 1))
        Square(x, z, k == "Plaza");
    else if (k == "Heights")
        Heights(d, x, z, index);
    else if (k == "Park")
        Park(x, z, index);
    else if (k == "Airfield")
        Airfield(x, z, index);
    else
        return false;
    return true;
}

// Warehouses along the back, container stacks in the yard; the quay, piers and cranes are the sea's.
void CityLandmarks::Docks(const District& d, double x, double z, int index) {
    const double h = dice_.Step(d.lowest, d.highest, 0.5);
    building_(x, kPavementTop, z + 10, 34, h, 14, 0);
    const int rows = index % 2 ? 3 : 4;
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < 4; ++c) {
            const int stack = dice_.Int(0, 3);
            for (int s = 0; s < stack; ++s) {
                const glm::vec4& color =
                    kContainerColors[dice_.Int(0, 5)];  // stacked 2 cm apart: no shared face
                Add(landmarks, "Container", x - 11 + c * 7.4, kPavementTop + s * 2.62, z - 14 + r * 3.2, 6.1,
                    2.6, 2.4, Solid(kMetal, "Metal", color));
            }
        }
}

void CityLandmarks::Industrial(double x, double z, int index) {
    building_(x - 4, kPavementTop, z + 11, 26, 12 + 2 * index, 12, 0);
    const Look tank = Round(kMetal, "Metal", Rgb(200, 200, 195));
    Add(landmarks, "Tank", x - 10, kPavementTop, z - 7, 10, 12, 10, tank);
    Add(landmarks, "Tank", x + 2, kPavementTop, z - 9, 8, 9, 8, tank);
    Add(landmarks, "TankRoof", x - 10, kPavementTop + 12, z - 7, 9, 0.8, 9,
        Round(kMetal, "Metal", Rgb(150, 150, 150)));
    // A chimney with a red band near the top.
    Add(landmarks, "Chimney", x + 12, kPavementTop, z + 12, 3, 32, 3,
        Round(kPaving, "Concrete", Rgb(170, 90, 70)));
    Add(landmarks, "ChimneyBand", x + 12, kPavementTop + 28, z + 12, 3.2, 2, 3.2,
        Round(kMetal, "Metal", Rgb(200, 40, 35)));
    // A pipe rack from the tanks to the hall.
    for (int s = 0; s < 3; ++s)
        Add(landmarks, "PipePost", x - 12 + s * 10, kPavementTop, z + 1, 0.4, 4, 0.4, Solid(kMetal, "Metal"));
    for (int s = 0; s < 2; ++s)
        Add(landmarks, "Pipe", x - 2, kPavementTop + 4 + s * 0.9, z + 1, 0.8, 28, 0.8,
            Round(kMetal, "Metal", s ? Rgb(200, 170, 60) : Rgb(90, 140, 180)), Vec3(0, 0, 90));
    Add(landmarks, "Pipe", x + 10, kPavementTop, z - 3, 0.8, 10, 0.8,
        Round(kMetal, "Metal", Rgb(90, 140, 180)), Vec3(90, 0, 0));
}

// Rows of stalls under striped awnings, shops along the back.
void CityLandmarks::Market(double x, double z) {
    building_(x - 8, kPavementTop, z + 12, 16, dice_.Step(8, 14, 0.5), 10, 0);
    building_(x + 9, kPavementTop, z + 12, 14, dice_.Step(8, 14, 0.5), 10, 0);
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 4; ++c) {
            const double sx = x - 12 + c * 8, sz = z - 12 + r * 7;
            Add(landmarks, "StallTable", sx, kPavementTop, sz, 3.2, 0.9, 1.4, Solid(kWood, "Wood"));
            for (int k = 0; k < 4; ++k)
                Add(landmarks, "StallPost", sx + (k % 2 ? 1.6 : -1.6), kPavementTop,
                    sz + (k / 2 ? 1.1 : -1.1), 0.12, 2.6, 0.12, Solid(kMetal, "Metal"));
            Add(landmarks, "Awning", sx, kPavementTop + 2.6, sz, 3.8, 0.12, 2.8,
                Solid(kPaint, "Default", kAwningColors[dice_.Int(0, 4)]), Vec3(-8, 0, 0));
            Add(landmarks, "Goods", sx, kPavementTop + 0.91, sz, 2.6, 0.3, 1.0,
                Solid(kWood, "Wood", kAwningColors[dice_.Int(0, 4)]));
        }
}

// The first block is the arena: a pitch with tiers of stands round it and floodlight masts; the
// others are car parks.
void CityLandmarks::Stadium(double x, double z, int index) {
    if (index != 0) {
        Add(landmarks, "CarPark", x, kPavementTop, z, 34, 0.04, 34,
            Solid(kRoad, "Asphalt", Rgb(200, 200, 200)));
        building_(x + 12, kPavementTop, z + 12, 8, 4, 6, 0);
        return;
    }
    Add(landmarks, "Pitch", x, kPavementTop, z, 24, 0.05, 16, Solid(kGrass, "Default", Rgb(160, 230, 140)));
    Add(landmarks, "PitchLine", x, kPavementTop + 0.05, z, 0.3, 0.01, 16, Solid(kPaint, "", kWhite));
    for (int t = 0; t < 4; ++t) {
        const double rise = 2.0 + 2.2 * t, out = 9.5 + 2.2 * t;
        const glm::vec4 seat = t % 2 ? Rgb(200, 50, 50) : Rgb(60, 80, 170);
        Add(landmarks, "Stand", x, kPavementTop, z - out - 1.3, 30 + 4.4 * t, rise, 2.2,
            Solid(kPaving, "Concrete", seat));
        Add(landmarks, "Stand", x, kPavementTop, z + out + 1.3, 30 + 4.4 * t, rise, 2.2,
            // The end stands sit a little lower where they meet the side ones: no shared top.
            Solid(kPaving, "Concrete", seat));
        Add(landmarks, "Stand", x - out - 4.2, kPavementTop, z, 2.2, rise - 0.05, 20 + 4.4 * t,
            Solid(kPaving, "Concrete", seat));
        Add(landmarks, "Stand", x + out + 4.2, kPavementTop, z, 2.2, rise - 0.05, 20 + 4.4 * t,
            Solid(kPaving, "Concrete", seat));
    }
    for (int k = 0; k < 4; ++k) {
        const double mx = x + (k % 2 ? 18.5 : -18.5), mz = z + (k / 2 ? 18.5 : -18.5);
        Add(landmarks, "Floodlight", mx, kPavementTop, mz, 0.6, 24, 0.6, Solid(kMetal, "Metal"));
        Add(landmarks, "FloodlightHead", mx, kPavementTop + 24, mz, 3, 1.5, 0.6,
            Solid(kMetal, "Metal", kWhite), Vec3(0, float(k % 2 ? 45 : -45) * (k / 2 ? 1 : -1), 0));
    }
}

// A walled compound with a gate on the south side, watchtowers in the corners, open vehicle sheds
// and sandbags by the gate.
void CityLandmarks::Barracks(double x, double z, int index) {
    const double e = p_.block / 2 - 1.0, wall = 3.2, gate = 8;
    const Look concrete = Solid(kPaving, "Concrete", kOlive);
    Add(landmarks, "CompoundWall", x, kPavementTop, z + e, 2 * e, wall, 0.6, concrete);
    // The side walls stop short of the front and back ones: no two tops overlap in one plane.
    Add(landmarks, "CompoundWall", x - e, kPavementTop, z, 0.6, wall, 2 * e - 0.6, concrete);
    Add(landmarks, "CompoundWall", x + e, kPavementTop, z, 0.6, wall, 2 * e - 0.6, concrete);
    const double side = (2 * e - gate) / 2;
    Add(landmarks, "CompoundWall", x - e + side / 2, kPavementTop, z - e, side, wall, 0.6, concrete);
    Add(landmarks, "CompoundWall", x + e - side / 2, kPavementTop, z - e, side, wall, 0.6, concrete);
    for (int k = 0; k < 2; ++k)
        Add(landmarks, "GatePost", x + (k ? gate / 2 : -gate / 2), kPavementTop, z - e, 0.9, 4, 0.9,
            Solid(kPaving, "Concrete", Rgb(90, 95, 70)));
    Add(landmarks, "GateBoom", x, kPavementTop + 1.1, z - e - 0.8, gate - 1, 0.15, 0.15,
        Solid(kMetal, "Metal", Rgb(220, 40, 30)));
    for (int k = 0; k < 4; ++k) {  // watchtowers
        const double tx = x + (k % 2 ? e - 2.5 : -e + 2.5), tz = z + (k / 2 ? e - 2.5 : -e + 2.5);
        for (int l = 0; l < 4; ++l)
            Add(landmarks, "TowerLeg", tx + (l % 2 ? 1.3 : -1.3), kPavementTop, tz + (l / 2 ? 1.3 : -1.3),
                0.3, 6, 0.3, Solid(kWood, "Wood"));
        Add(landmarks, "TowerDeck", tx, kPavementTop + 6, tz, 3.4, 0.3, 3.4, Solid(kWood, "Wood"));
        Add(landmarks, "TowerCabin", tx, kPavementTop + 6.3, tz, 3.4, 1.1, 3.4,
            Solid(kWood, "Wood", Rgb(150, 140, 100)));
        Add(landmarks, "TowerRoof", tx, kPavementTop + 8.6, tz, 4, 0.3, 4, Solid(kMetal, "Metal", kOlive));
        for (int l = 0; l < 4; ++l)
            Add(landmarks, "TowerPost", tx + (l % 2 ? 1.6 : -1.6), kPavementTop + 7.4,
                tz + (l / 2 ? 1.6 : -1.6), 0.15, 1.2, 0.15, Solid(kWood, "Wood"));
    }
    // Vehicle sheds along the north wall, open to the yard.
    for (int s = 0; s < 2; ++s) {
        const double sx = x + (s ? 8 : -8) + (index % 2 ? 1 : -1), sz = z + e - 5;
        Add(landmarks, "ShedWall", sx - 5.5, kPavementTop, sz, 0.4, 4.5, 8, concrete);
        Add(landmarks, "ShedWall", sx + 5.5, kPavementTop, sz, 0.4, 4.5, 8, concrete);
        Add(landmarks, "ShedRoof", sx, kPavementTop + 4.5, sz, 11.8, 0.3, 8.6,
            Solid(kMetal, "Metal", Rgb(100, 110, 80)));
    }
    building_(x + (index % 2 ? -9 : 9), kPavementTop, z - 4, 12, dice_.Step(6, 9, 0.5), 8, 0);
    for (int b = 0; b < 3; ++b) {  // sandbag walls inside the gate
        const double bx = x + (b - 1) * 5, bz = z - e + 5 + (b == 1 ? 2 : 0);
        Add(landmarks, "Sandbags", bx, kPavementTop, bz, 3.5, 1.0, 0.7, Solid(kDirt, "Default", kSand));
        Add(landmarks, "Sandbags", bx, kPavementTop + 1.0, bz, 3.0, 0.5, 0.6, Solid(kDirt, "Default", kSand));
    }
}

// Small houses set to the edge of the block, a little askew, with an alley and a courtyard between:
// narrower, crooked streets.
void CityLandmarks::OldTown(const District& d, double x, double z) {
    const double cells[][2] = {{-14, -14}, {0, -15},  {14, -13}, {-15, 0},
                               {15, 1},    {-13, 14}, {1, 15},   {14, 14}};
    for (const auto& c : cells) {
        const double w = dice_.Step(9, 12, 0.5), depth = dice_.Step(9, 12, 0.5);
        const double jx = dice_.Step(-1.5, 1.5, 0.5), jz = dice_.Step(-1.5, 1.5, 0.5);
        // Out over the pavement towards the street, so the lanes between blocks narrow, but never
        // more than 2 m into the street: a lane of at least 6 m stays.
        const double out = 2.5, reach = p_.block / 2 + 2;
        const auto place = [&](double cell, double jitter, double half) {
            const double at = cell + jitter + (cell > 0 ? out : cell < 0 ? -out : 0);
            return std::clamp(at, -reach + half, reach - half);
        };
        // A turned house reaches further out by its corners: half its diagonal bounds it.
        const double half = std::sqrt(w * w + depth * depth) / 2;
        const double bxp = x + place(c[0], jx, half), bzp = z + place(c[1], jz, half);
        building_(bxp, kPavementTop, bzp, w, dice_.Step(d.lowest, d.highest, 0.5), depth,
                  dice_.Step(-7, 7, 1));
    }
    Add(landmarks, "Well", x, kPavementTop, z, 2.4, 0.9, 2.4, Round(kPaving, "Concrete", Rgb(160, 150, 140)));
}

// An open paved square: a fountain (or a monument), planted trees and benches.
void CityLandmarks::Square(double x, double z, bool fountain) {
    Add(landmarks, "SquarePaving", x, kPavementTop, z, 36, 0.05, 36,
        Solid(kPaving, "Concrete", Rgb(230, 215, 190)));
    const double top = kPavementTop + 0.05;
    if (fountain) {
        Add(landmarks, "FountainBasin", x, top, z, 11, 0.8, 11,
            Round(kPaving, "Concrete", Rgb(200, 195, 185)));
        Add(landmarks, "FountainWater", x, top + 0.8, z, 10, 0.02, 10, Round(kWater, "", Rgb(255, 255, 255)));
        Add(landmarks, "FountainColumn", x, top + 0.8, z, 1.2, 3.5, 1.2, Round(kPaving, "Concrete", kWhite));
        Add(landmarks, "FountainBowl", x, top + 3.3, z, 3.5, 0.4, 3.5, Round(kPaving, "Concrete", kWhite));
    } else {
        Add(landmarks, "MonumentPlinth", x, top, z, 4, 1.5, 4,
            Solid(kPaving, "Concrete", Rgb(150, 150, 155)));
        Add(landmarks, "Obelisk", x, top + 1.5, z, 1.6, 16, 1.6,
            Solid(kPaving, "Concrete", Rgb(210, 205, 195)));
    }
    for (int k = 0; k < 8; ++k) {
        const double a = k * kPi / 4 + kPi / 8, r = 13;
        const double tx = x + r * std::cos(a), tz = z + r * std::sin(a);
        Add(landmarks, "Planter", tx, top, tz, 2.2, 0.6, 2.2, Solid(kPaving, "Concrete", Rgb(140, 130, 120)));
        Tree(tx, top + 0.6, tz, 6);
    }
    for (int k = 0; k < 4; ++k) {
        const double a = k * kPi / 2, r = 8;
        Add(landmarks, "SquareBench", x + r * std::cos(a), top, z + r * std::sin(a), 2.2, 0.5, 0.7,
            Solid(kWood, "Wood"), Vec3(0, float(90 * k + 90), 0));
    }
}

// Every block is a hill: two grassed terraces whose other sides are walkable slopes, stairs up the
// east side of the lower and the north side of the upper, and a building on the top.
void CityLandmarks::Heights(const District& d, double x, double z, int index) {
    const Look grass = Solid(kGrass, "Default", Rgb(200, 220, 170)),
               rock = Solid(kDirt, "Default", Rgb(170, 160, 140));
    constexpr double kRise = 3.0, kSkirt = 4.5, kFlight = 7.0;  // the flight stops short of the kerb
    const double lower = 12.5, upper = 5.0, mid = kPavementTop + kRise, top = mid + kRise;
    Add(landmarks, "HillTerrace", x, kPavementTop - 0.01, z, 2 * lower, kRise + 0.01, 2 * lower, grass);
    Add(landmarks, "HillTerrace", x, mid - 0.01, z, 2 * upper, kRise + 0.01, 2 * upper, grass);
    // The lower terrace: slopes south, north and west, stairs and walls east.
    Slope(landmarks, "HillSlope", false, x, z - lower - kSkirt, kPavementTop, z - lower, mid, 2 * lower, 1.0,
          rock);
    Slope(landmarks, "HillSlope", false, x, z + lower + kSkirt, kPavementTop, z + lower, mid, 2 * lower, 1.0,
          rock);
    Slope(landmarks, "HillSlope", true, z, x - lower - kSkirt, kPavementTop, x - lower, mid, 2 * lower, 1.0,
          rock);
    Stairs(true, x + lower + kFlight, z, kPavementTop, kRise, kFlight, 4);
    for (int side = -1; side <= 1; side += 2)
        Add(landmarks, "HillWall", x + lower + kSkirt / 2, kPavementTop, z + side * (lower + 2) / 2, kSkirt,
            kRise, lower - 2, rock);
    // The upper terrace: slopes south, west and east, stairs and walls north.
    Slope(landmarks, "HillSlope", false, x, z - upper - kSkirt, mid, z - upper, top, 2 * upper, 1.0, rock);
    Slope(landmarks, "HillSlope", true, z, x - upper - kSkirt, mid, x - upper, top, 2 * upper, 1.0, rock);
    Slope(landmarks, "HillSlope", true, z, x + upper + kSkirt, mid, x + upper, top, 2 * upper, 1.0, rock);
    Stairs(false, x, z + upper + kFlight, mid, kRise, kFlight, 3);
    for (int side = -1; side <= 1; side += 2)
        Add(landmarks, "HillWall", x + side * (upper + 1.5) / 2, mid, z + upper + kSkirt / 2, upper - 1.5,
            kRise, kSkirt, rock);
    const double h = dice_.Step(d.lowest * 0.5f, d.highest * 0.5f, 0.5);
    building_(x + (index % 2 ? 1.5 : -1.5), top, z + 1, 7, h, 7, 0);
    Tree(x + 9, mid, z - 9, 5);
    Tree(x - 9, mid, z + 9, 5);
}

void CityLandmarks::Tree(double x, double y, double z, double height) {
    Add(landmarks, "TreeTrunk", x, y, z, 0.5, height * 0.5, 0.5, Round(kWood, "Wood", Rgb(120, 90, 60)));
    Look canopy{kGrass, "", Rgb(120, 190, 90), false, "Sphere"};
    canopy.shadows = false;  // a sphere is 768 triangles: the trunk's shadow will do
    Add(landmarks, "TreeCanopy", x, y + height * 0.4, z, height * 0.6, height * 0.6, height * 0.6, canopy);
}

// Paths across the lawn, a pond with a stone rim, trees.
void CityLandmarks::Park(double x, double z, int index) {
    const double lawnTop = kPavementTop + 0.02, inner = p_.block - 2 * p_.pavement;
    Add(landmarks, "Lawn", x, kPavementTop, z, inner, 0.02, inner, Solid(kGrass, "Default"));
    Add(landmarks, "ParkPath", x, lawnTop, z, 3, 0.02, inner, Solid(kPaving, "Concrete", Rgb(220, 200, 170)));
    Add(landmarks, "ParkPath", x, lawnTop, z, inner, 0.03, 3, Solid(kPaving, "Concrete", Rgb(220, 200, 170)));
    const double px = x + (index % 2 ? -8 : 8), pz = z + (index / 2 ? -8 : 8);
    Add(landmarks, "PondRim", px, lawnTop, pz, 12, 0.35, 10, Round(kPaving, "Concrete", Rgb(170, 165, 155)));
    Add(landmarks, "Pond", px, lawnTop + 0.35, pz, 11, 0.01, 9, Round(kWater, "Default"));
    const double spots[][2] = {{-12, -12}, {-5, -13}, {12, -4},  {13, 12},
                               {-13, 4},   {4, 13},   {-12, 12}, {6, -6}};
    for (int k = 0; k < 8; ++k) {
        const double tx = x + spots[k][0] * (index % 2 ? -1 : 1), tz = z + spots[k][1];
        if (std::abs(tx - px) < 8 && std::abs(tz - pz) < 7) continue;
        Tree(tx, lawnTop, tz, dice_.Step(6, 10, 0.5));
    }
}

// Hangars, the control tower, an apron with fuel tanks and the helipad; the taxiway runs north
// from here to the runway beyond the city's edge.
void CityLandmarks::Airfield(double x, double z, int index) {
    Add(landmarks, "Apron", x, kPavementTop, z, p_.block, 0.03, p_.block,
        Solid(kDirt, "Asphalt", Rgb(120, 120, 120)));
    const double top = kPavementTop + 0.03;
    const Look shell = Solid(kMetal, "Metal", Rgb(170, 175, 180));
    switch (index) {
        case 0:
            for (int h = 0; h < 2; ++h) {  // open to the south
                const double hx = x + (h ? 9.5 : -9.5), hz = z + 3;
                Add(landmarks, "HangarWall", hx, top, hz + 8, 17, 8, 0.4, shell);
                Add(landmarks, "HangarWall", hx - 8.3, top, hz, 0.4, 8, 16, shell);
                Add(landmarks, "HangarWall", hx + 8.3, top, hz, 0.4, 8, 16, shell);
                Add(landmarks, "HangarRoof", hx - 4.2, top + 8, hz, 9.2, 0.4, 16.6, shell, Vec3(0, 0, 14));
                Add(landmarks, "HangarRoof", hx + 4.2, top + 8, hz, 9.2, 0.4, 16.6, shell, Vec3(0, 0, -14));
            }
            break;
        case 1:
            Add(landmarks, "TowerShaft", x + 8, top, z + 8, 4, 18, 4, Round(kPaving, "Concrete", kWhite));
            Add(landmarks, "TowerCab", x + 8, top + 18, z + 8, 7, 3.5, 7,
                Solid(kGlass, "Glass", Rgb(180, 220, 230)));
            Add(landmarks, "TowerCabRoof", x + 8, top + 21.5, z + 8, 8, 0.5, 8, Solid(kRoof, "Concrete"));
            Add(landmarks, "TowerMast", x + 8, top + 22, z + 8, 0.2, 4, 0.2,
                Solid(kMetal, "Metal", Rgb(220, 40, 30)));
            building_(x - 6, top, z - 8, 22, 7, 12, 0);
            break;
        case 2:
            for (int t = 0; t < 3; ++t)
                Add(landmarks, "FuelTank", x - 12 + t * 7, top, z + 12, 5.5, 6, 5.5,
                    Round(kMetal, "Metal", kWhite));
            for (int s = 0; s < 3; ++s)
                Add(landmarks, "StandLine", x - 10 + s * 10, top, z - 6, 0.3, 0.01, 18,
                    Solid(kPaint, "", Rgb(240, 200, 40)));
            break;
        default:
            Add(landmarks, "Helipad", x - 6, top, z - 6, 16, 0.15, 16,
                Round(kPaving, "Concrete", Rgb(90, 90, 95)));
            Add(landmarks, "HelipadMark", x - 8, top + 0.15, z - 6, 0.8, 0.01, 6, Solid(kPaint, "", kWhite));
            Add(landmarks, "HelipadMark", x - 4, top + 0.15, z - 6, 0.8, 0.01, 6, Solid(kPaint, "", kWhite));
            Add(landmarks, "HelipadMark", x - 6, top + 0.15, z - 6, 4, 0.01, 0.8, Solid(kPaint, "", kWhite));
            Add(landmarks, "HelipadRing", x - 6, top + 0.15, z - 6, 13, 0.005, 13,
                Round(kPaint, "", Rgb(240, 200, 40)));
            Add(landmarks, "HelipadInner", x - 6, top + 0.155, z - 6, 12, 0.005, 12,
                Round(kPaving, "", Rgb(90, 90, 95)));
            break;
    }
}

void CityLandmarks::CityWide() {
    Highway();
    Runway();
    Sea();
    Beyond();
    Boundary();
}

// A raised road over the street between the Highway district's two block columns, on pillars,
// with a ramp down to the street at each end.
void CityLandmarks::Highway() {
    const double x = p_.StreetX(7), z0 = p_.StreetZ(4), z1 = p_.StreetZ(6), deck = 6.2, ramp = 32;
    const double w = p_.street, t = 0.6;
    const Look road = Solid(kRoad, "Asphalt"), concrete = Solid(kPaving, "Concrete", kConcrete);
    Add(landmarks, "HighwayDeck", x, deck - t, (z0 + z1) / 2, w, t, z1 - z0, road);
    Slope(landmarks, "HighwayRamp", false, x, z0 - ramp, 0.05, z0, deck, w, t, road);
    Slope(landmarks, "HighwayRamp", false, x, z1 + ramp, 0.05, z1, deck, w, t, road);
    for (double z = z0 + 8; z < z1; z += 14)
        for (int s = 0; s < 2; ++s)
            Add(landmarks, "HighwayPillar", x + (s ? w / 2 - 0.8 : -w / 2 + 0.8), 0.05, z, 1.2,
                deck - t - 0.05, 1.2, Round(kPaving, "Concrete", kConcrete));
    for (int s = 0; s < 2; ++s) {
        const double side = x + (s ? w / 2 + 0.2 : -w / 2 - 0.2);
        Add(landmarks, "HighwayRail", side, deck, (z0 + z1) / 2, 0.4, 0.9, z1 - z0 + 0.4, concrete);
        Slope(landmarks, "HighwayRail", false, side, z0 - ramp, 0.9, z0, deck + 0.9, 0.4, 0.9, concrete);
        Slope(landmarks, "HighwayRail", false, side, z1 + ramp, 0.9, z1, deck + 0.9, 0.4, 0.9, concrete);
    }
}

// North of the city: a 600 m runway with a taxiway from the airfield.
void CityLandmarks::Runway() {
    const double z = p_.SizeZ() / 2 + 45, len = 600, w = 30;
    Json rw = Piece("Runway_" + std::to_string(++n_), kDefault, 0, 0, z, w, 0.06, len,
                    Solid(kRoad, "Asphalt"), Vec3(0, 90, 0));
    landmarks.push_back(std::move(rw));
    for (int end = 0; end < 2; ++end)
        for (int s = 0; s < 8; ++s)
            Add(landmarks, "RunwayMark", (end ? 1 : -1) * (len / 2 - 12), 0.06, z - 12.25 + s * 3.5, 18, 0.01,
                1.4, Solid(kPaint, "", kWhite));
    for (double x = -len / 2 + 40; x < len / 2 - 40; x += 30)
        Add(landmarks, "RunwayMark", x, 0.06, z, 12, 0.01, 0.8, Solid(kPaint, "", kWhite));
    const double tx = p_.BlockX(7), from = p_.SizeZ() / 2 - p_.street, to = z - w / 2;
    Add(landmarks, "Taxiway", tx, 0.03, (from + to) / 2, 12, 0.05, to - from, Solid(kRoad, "Asphalt"));
}

// The sea along the south edge: the quay in front of the docks and the harbour with piers and
// cranes, a beach further east, open water to the horizon.
void CityLandmarks::Sea() {
    const double edge = -p_.SizeZ() / 2, quay = SouthZ(), half = HalfX();
    // Docks and harbour lie west of this x.
    const double docksEnd = p_.BlockX(3) + p_.block / 2 + p_.street / 2;
    const Look quayLook = Solid(kPaving, "Concrete", Rgb(175, 170, 160));
    Add(world, "Quay", (-half + docksEnd) / 2, -4, (edge + quay) / 2, docksEnd + half, 4.2, edge - quay,
        quayLook);
    Add(world, "Beach", (docksEnd + half) / 2, -4, (edge + quay) / 2, half - docksEnd, 4.05, edge - quay,
        Solid(kDirt, "Default", kSand));
    Slope(world, "Beach", false, (docksEnd + half) / 2, quay - 20, -2.5, quay, 0.05, half - docksEnd, 1.0,
          Far(kDirt, kSand));
    Add(world, "Sea", 0, -1.2, quay - 695, 3000, 0.1, 1410,
        Far(kWater, Rgb(255, 255, 255)));  // under the shore
    world.back()["components"].push_back(Json{{"type", "ShaderOffsetHandler"}, {"scrollSpeed", -0.01}});
    for (int b = 0; b < 4; ++b) {
        const double px = p_.BlockX(b);
        Add(world, "Pier", px, -4, quay - 25, 8, 4.2, 50, Solid(kWood, "Wood", Rgb(170, 150, 120)));
        for (int k = 0; k < 4; ++k)
            Add(world, "PierPile", px + (k % 2 ? 3.6 : -3.6), -4, quay - 10 - (k / 2) * 30, 0.6, 4, 0.6,
                Round(kWood, "Wood", Rgb(90, 70, 50)));
        // A gantry crane astride the quay's edge, its boom out over the water.
        const double cx = px + 12, cz = quay + 4;
        const Look steel = Solid(kMetal, "Metal", b % 2 ? kCraneYellow : Rgb(200, 60, 40));
        for (int l = 0; l < 4; ++l)
            Add(world, "CraneLeg", cx + (l % 2 ? 4 : -4), 0.2, cz + (l / 2 ? 6 : -6), 0.8, 22, 0.8, steel);
        Add(world, "CraneBeam", cx, 22.2, cz, 9, 1.5, 13, steel);
        Add(world, "CraneBoom", cx, 23.7, cz - 14, 2, 1.5, 44, steel);
        Add(world, "CraneCab", cx, 20, cz - 5, 3, 2.2, 3, Solid(kGlass, "Glass", Rgb(230, 230, 230)));
        Add(world, "CraneCable", cx, 12, cz - 28, 0.1, 11.7, 0.1, Solid(kMetal, "", Rgb(60, 60, 60)));
        Add(world, "Bollard", px - 10, 0.2, quay + 0.6, 0.5, 0.6, 0.5,
            Round(kMetal, "Metal", Rgb(60, 60, 60)));
    }
}

// Land beyond the playable area to the far clip: fields and low hills round three sides, an island
// out at sea. No colliders: nobody gets there.
void CityLandmarks::Beyond() {
    // The fields start at the quay's edge, so they meet the sea along the whole shore.
    const double half = HalfX(), north = NorthZ(), edge = SouthZ(), far = 1500;
    const Look field = Far(kGrass, Rgb(170, 190, 140));
    // Thick enough to reach below the sea, so no gap shows between them.
    Add(world, "Fields", -(half + far) / 2, -3, (edge + far) / 2, far - half, 3, far - edge, field);
    Add(world, "Fields", (half + far) / 2, -3, (edge + far) / 2, far - half, 3, far - edge, field);
    Add(world, "Fields", 0, -3, (north + far) / 2, 2 * half, 3, far - north, field);
    for (int k = 0; k < 18; ++k) {
        const double a = kPi * (-0.1 + 1.2 * k / 17.0), r = dice_.Step(520, 900, 10);
        const double hx = r * std::cos(a), hz = r * std::sin(a) + 60, h = dice_.Step(25, 70, 5);
        const double wx = dice_.Step(120, 260, 10);
        const glm::vec4 c = k % 2 ? Rgb(110, 140, 100) : Rgb(130, 150, 110);
        Look hill = Far(kGrass, c);
        hill.shape = "Sphere";  // half sunk: a rounded hill
        Add(world, "FarHill", hx, -h, hz, wx, 2 * h, wx * 0.7, hill, Vec3(0, float(dice_.Step(0, 90, 5)), 0));
    }
    Look island = Far(kGrass, Rgb(120, 145, 105));
    island.shape = "Sphere";
    Add(world, "Island", -250, -40, edge - 650, 300, 70, 120, island, Vec3(0, 20, 0));
    Add(world, "Island", 380, -30, edge - 800, 220, 55, 90, island, Vec3(0, -15, 0));
}

// Invisible walls round the playable land and along the water's edge (the quay and each pier):
// the hero is turned back at the shore and cannot leave. They ignore rays, so shots pass.
void CityLandmarks::Boundary() {
    const int layer = GameLayers::IgnoreRaycast;
    const double half = HalfX(), north = NorthZ(), south = SouthZ(), h = 40, t = 1;
    const auto wall = [&](double x, double z, double sx, double sz) {
        world.push_back(Wall("Boundary_" + std::to_string(++n_), layer, x, -5, z, sx, h, sz));
    };
    wall(-half - t / 2, (south + north) / 2, t, north - south);
    wall(half + t / 2, (south + north) / 2, t, north - south);
    wall(0, north + t / 2, 2 * half, t);
    // Along the quay with a gap at each pier, and round each pier.
    double from = -half;
    for (int b = 0; b < 4; ++b) {
        const double px = p_.BlockX(b);
        wall((from + px - 4) / 2, south - t / 2, px - 4 - from, t);
        wall(px - 4 - t / 2, south - 25, t, 50);
        wall(px + 4 + t / 2, south - 25, t, 50);
        wall(px, south - 50 - t / 2, 8 + 2 * t, t);
        from = px + 4;
    }
    wall((from + half) / 2, south - t / 2, half - from, t);
}

}  // namespace kx::city
