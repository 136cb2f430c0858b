#pragma once
// The scene-text pieces the city generator writes: objects, boxes, groups, numbers rounded to the
// centimetre. Shared by the generator and its landmark builders.
#include <cmath>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/Math.h"

namespace kx::city {

using Json = nlohmann::ordered_json;

inline double R(double v) {  // centimetres are enough, and keep the text short
    const double r = std::round(v * 100.0) / 100.0;
    return r == 0 ? 0.0 : r;
}

inline Json Vec(double x, double y, double z) {
    return Json::array({R(x), R(y), R(z)});
}

inline Json ColorJson(const glm::vec4& c) {
    return Json::array({R(c.x), R(c.y), R(c.z), R(c.w)});
}

inline glm::vec4 Rgb(int r, int g, int b) {
    return {r / 255.0f, g / 255.0f, b / 255.0f, 1.0f};
}

inline Json Empty(const std::string& name, double x, double y, double z, double rotY = 0) {
    Json o;
    o["name"] = name;
    o["position"] = Vec(x, y, z);
    if (rotY != 0) o["rotation"] = Vec(0, rotY, 0);
    return o;
}

// What a box-like piece of scenery is made of.
struct Look {
    std::string material;        // render material; "" plain
    std::string physicMaterial;  // collider's physics material; "" the default one
    glm::vec4 color{1, 1, 1, 1};
    bool collider = true;
    std::string shape = "Box";  // a primitive; a Cylinder gets an upright capsule collider
    bool shadows = true;
    bool visible = true;  // false: a collider alone
};

// A box standing on y (centre at y + sy/2), turned by the Euler angles rot (degrees), with a collider
// that fits it.
inline Json Piece(const std::string& name, int layer, double x, double y, double z, double sx, double sy,
                  double sz, const Look& look, Vec3 rot = Vec3(0.0f)) {
    Json o;
    o["name"] = name;
    o["layer"] = layer;
    o["static"] = true;
    o["position"] = Vec(x, y + sy / 2, z);
    if (rot != Vec3(0.0f)) o["rotation"] = Vec(rot.x, rot.y, rot.z);
    o["scale"] = Vec(sx, sy, sz);
    Json components = Json::array();
    if (look.collider) {
        Json c{{"type", look.shape == "Cylinder" ? "CapsuleCollider" : "BoxCollider"}};
        if (look.shape == "Cylinder") {
            c["radius"] = 0.5;
            c["height"] = 1.0;
        }
        if (!look.physicMaterial.empty()) c["physicMaterial"] = look.physicMaterial;
        components.push_back(std::move(c));
    }
    if (look.visible) {
        Json mesh{{"type", "MeshShape"}, {"shape", look.shape}};
        if (!look.material.empty()) mesh["material"] = look.material;
        mesh["color"] = ColorJson(look.color);
        // A flat slab lying level (a road, a pavement, a mark) shades nothing worth its place in the
        // shadow map.
        const bool flat = sy <= 0.5 && rot.x == 0 && rot.z == 0;
        if (!look.shadows || flat) mesh["castShadows"] = false;
        components.push_back(std::move(mesh));
    }
    o["components"] = std::move(components);
    return o;
}

// A box with a collider of the named physics material, drawn with look tinted by color.
inline Json Box(const std::string& name, int layer, double x, double y, double z, double sx, double sy,
                double sz, const glm::vec4& color, const std::string& look, const std::string& material,
                bool collider = true) {
    return Piece(name, layer, x, y, z, sx, sy, sz, Look{look, material, color, collider});
}

// An invisible wall: a collider alone.
inline Json Wall(const std::string& name, int layer, double x, double y, double z, double sx, double sy,
                 double sz) {
    Json o;
    o["name"] = name;
    o["layer"] = layer;
    o["static"] = true;
    o["position"] = Vec(x, y + sy / 2, z);
    o["scale"] = Vec(sx, sy, sz);
    o["components"] = Json::array({Json{{"type", "BoxCollider"}}});
    return o;
}

inline Json Group(const std::string& name, Json children) {
    Json o;
    o["name"] = name;
    o["children"] = std::move(children);
    return o;
}

}  // namespace kx::city
