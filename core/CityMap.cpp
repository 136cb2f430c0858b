/*
 * Builds the radar's picture of the city as scene JSON, from the city roots that have already been
 * generated. MapRoot walks the look table and picks out the matching roots or their direct
 * children. Flat turns each match into a thin coloured box that keeps its ground position,
 * footprint and heading but not its height. The boxes hang under a plane node far above the city,
 * together with an empty icon node and a camera that looks straight down and draws the Map layer
 * alone. It has to run after the roots are filled, since it reads their finished children.
 */
#include "core/CityMap.h"

#include <array>
#include <string>
#include <string_view>

#include "core/GameLayers.h"

namespace kx::city {

namespace {

// Where the map hangs: high above the city, so nothing of the world is near it, and its camera
// looks down onto the icons and then the plane, all within the fog's clear range.
constexpr double kMapHeight = 500;
constexpr double kIconsBelowCamera = 102;  // icons stack 1 to 99 above this
constexpr double kPlaneBelowCamera = 105;
// One thickness for all pieces, so which one shows on top depends on level alone.
constexpr double kSlab = 0.1;

struct MapLook {
    std::string_view prefix;  // of the city object's name, before "_"
    // Empty means the root itself is the piece, matched by its whole name.
    std::string_view root;    // the city root it is found under
    int r, g, b;
    double level;  // stacking above the plane, metres
};

// What the radar shows of the city, drawn bottom to top.
constexpr std::array<MapLook, 16> kLooks = {{
    {"Ground", "", 74, 84, 70, 0.0},
    {"Sea", "World", 40, 74, 112, 0.1},
    {"Beach", "World", 150, 140, 104, 0.2},
    {"Island", "World", 84, 96, 76, 0.2},
    {"Quay", "World", 110, 110, 108, 0.2},
    {"Pier", "World", 110, 110, 108, 0.3},
    {"StreetPavement", "Street", 120, 122, 124, 0.4},
    {"Lawn", "Landmarks", 72, 120, 64, 0.5},
    {"Pitch", "Landmarks", 72, 130, 64, 0.5},
    {"Pond", "Landmarks", 50, 90, 130, 0.6},
    {"Runway", "Landmarks", 56, 58, 62, 0.5},
    {"Taxiway", "Landmarks", 56, 58, 62, 0.5},
    {"Apron", "Landmarks", 70, 72, 76, 0.5},
    {"StreetRoadNS", "Street", 44, 46, 50, 0.6},
    {"StreetRoadEW", "Street", 44, 46, 50, 0.6},
    {"Building", "Buildings", 196, 190, 178, 0.8},
}};

// A name without "_" comes back whole, as find gives npos. The result points into name, so it must
// not outlive that string.
std::string_view Prefix(const std::string& name) {
    return std::string_view(name).substr(0, name.find('_'));
}

double At(const Json& v, size_t i, double fallback) {
    return v.is_array() && v.size() > i ? v[i].get<double>() : fallback;
}

// A source at (10, 20, 30) scaled (12, 40, 8) with level 0.8 becomes a box at (10, 0.8, 30) scaled
// (12, 0.1, 8). Only the turn about y is kept.
Json Flat(const Json& source, const MapLook& look, int n) {
    // The contains check matters because operator[] on a const Json must not be given a missing
    // key.
    const Json& p = source.contains("position") ? source["position"] : Json::array();
    const Json& s = source.contains("scale") ? source["scale"] : Json::array();
    const double turn = source.contains("rotation") ? At(source["rotation"], 1, 0) : 0;
    Json o = Empty("Map" + std::string(look.prefix) + "_" + std::to_string(n), At(p, 0, 0), look.level,
                   At(p, 2, 0), turn);
    o["layer"] = GameLayers::Map;
    o["static"] = true;
    o["scale"] = Vec(At(s, 0, 1), kSlab, At(s, 2, 1));
    o["components"] = Json::array({Json{{"type", "MeshShape"},
                                        {"shape", "Box"},
                                        {"material", "World/MapFlat"},
                                        {"color", ColorJson(Rgb(look.r, look.g, look.b))},
                                        {"castShadows", false}}});
    return o;
}

}  // namespace

Json MapRoot(const std::vector<Json>& cityRoots) {
    Json plane = Empty("MapPlane", 0, -kPlaneBelowCamera, 0);
    plane["layer"] = GameLayers::Map;
    Json pieces = Json::array();
    // Runs on across all looks, so no two pieces share a name.
    int n = 0;
    for (const MapLook& look : kLooks)
        for (const Json& root : cityRoots) {
            const std::string name = root.value("name", "");
            if (look.root.empty()) {
                if (name == look.prefix) pieces.push_back(Flat(root, look, ++n));
                continue;
            }
            if (name != look.root || !root.contains("children")) continue;
            // Child positions are used as they stand, without the root's own transform, so the map
            // lines up only while these roots sit unmoved at the origin.
            for (const Json& child : root["children"])
                if (Prefix(child.value("name", "")) == look.prefix) pieces.push_back(Flat(child, look, ++n));
        }
    plane["children"] = std::move(pieces);

    Json camera = Empty("MapCamera", 0, 0, 0);
    camera["layer"] = GameLayers::Map;
    // Pitched 90 degrees about x to face down, which is why the icons and plane sit at negative y
    // below it.
    camera["rotation"] = Vec(90, 0, 0);
    camera["components"] = Json::array({Json{{"type", "Camera"},
                                             {"orthographic", true},
                                             {"orthographicSize", 70},
                                             {"nearClipPlane", 0.3},
                                             {"farClipPlane", kPlaneBelowCamera + 10},
                                             {"depth", -10},
                                             {"clearFlags", "SolidColor"},
                                             {"backgroundColor", ColorJson(Rgb(30, 34, 40))},
                                             {"cullingMask", int(GameLayers::Bit(GameLayers::Map))}}});
    Json icons = Empty("MapIcons", 0, -kIconsBelowCamera, 0);
    icons["layer"] = GameLayers::Map;

    Json map = Empty("Map", 0, kMapHeight, 0);
    map["layer"] = GameLayers::Map;
    map["components"] = Json::array({Json{{"type", "Map"}}});
    map["children"] = Json::array({std::move(camera), std::move(icons), std::move(plane)});
    return map;
}

}  // namespace kx::city
