/*
 * Turns the JSON of a scene file into live objects. BuildScene parses the whole document first,
 * then hands each entry of its objects array to BuildObject. That creates the object under its
 * parent, sets its local pose and mesh shapes, and calls itself for the children with the new
 * transform as their parent. Missing optional keys keep their defaults, while a missing name or
 * component type throws.
 */
#pragma once
// Builds the drawable part of a scene file (objects, poses, layers, MeshShape) for the render tests,
// without the game's loader: the other components are skipped.
#include <filesystem>
#include <fstream>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "platform/GameObject.h"
#include "platform/MeshShape.h"

namespace kx::test {

// The fallback covers only a missing key: one that is there must hold at least three numbers,
// since indexing const JSON does not check bounds.
inline Vec3 ReadVec3(const nlohmann::json& o, const char* key, Vec3 fallback) {
    if (!o.contains(key)) return fallback;
    const auto& a = o[key];
    return {a[0].get<float>(), a[1].get<float>(), a[2].get<float>()};
}

inline void BuildObject(const nlohmann::json& o, Transform* parent) {
    GameObject* go = GameObject::Create(o.at("name").get<std::string>(), parent);
    // A layer that is not an integer is passed over without an error.
    if (o.contains("layer") && o["layer"].is_number_integer()) go->SetLayer(o["layer"].get<int>());
    go->transform()->SetLocalPosition(ReadVec3(o, "position", Vec3(0.0f)));
    go->transform()->SetLocalEulerAngles(ReadVec3(o, "rotation", Vec3(0.0f)));
    go->transform()->SetLocalScale(ReadVec3(o, "scale", Vec3(1.0f)));
    if (o.contains("components"))
        for (const auto& c : o["components"]) {
            if (c.at("type") != "MeshShape") continue;
            auto* m = go->AddComponent<MeshShape>();
            if (c.contains("shape")) {
                const EnumItem* item =
                    FindEnumItem(EnumNames<PrimitiveShape>::items, c["shape"].get<std::string>());
                // An unknown shape name stops the build instead of leaving the default shape.
                if (!item) throw std::runtime_error("unknown shape in " + go->name());
                m->shape = PrimitiveShape(item->value);
            }
            m->size = ReadVec3(c, "size", m->size);
            if (c.contains("color")) {
                const auto& a = c["color"];
                m->color = {a[0].get<float>(), a[1].get<float>(), a[2].get<float>(), a[3].get<float>()};
            }
            if (c.contains("material")) m->material = c["material"].get<std::string>();
        }
    if (o.contains("children"))
        for (const auto& child : o["children"]) BuildObject(child, go->transform());
    // Switched off last, once its components and children are attached.
    if (o.contains("active") && !o["active"].get<bool>()) go->SetActive(false);
}

inline void BuildScene(const std::filesystem::path& file) {
    std::ifstream in(file);
    if (!in) throw std::runtime_error("cannot read " + file.string());
    const nlohmann::json doc = nlohmann::json::parse(in);
    for (const auto& o : doc.at("objects")) BuildObject(o, nullptr);
}

}  // namespace kx::test
