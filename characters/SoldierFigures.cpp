// The soldier kinds' figures: the hero's rig and clips under four looks that read apart at a
// glance, by size, colour, silhouette (helmets, packs, plates) and the gun in hand.
#include "characters/FigureClips.h"

namespace kx::figure {

namespace {

Look Base(const char* prefix, const char* type) {
    Look look;
    look.prefix = prefix;
    look.controller = std::string("Enemies/") + prefix;
    look.type = type;
    look.ragdoll = true;
    return look;
}

// The rifleman: olive camouflage, a round helmet and a pack on his back.
Look Soldier() {
    Look l = Base("EnemySoldier", "");
    l.jacket = {1.0f, 1.0f, 1.0f, 1};
    l.trousers = {0.85f, 0.85f, 0.8f, 1};
    l.trim = {0.36f, 0.3f, 0.22f, 1};
    l.skin = {0.78f, 0.6f, 0.46f, 1};
    l.without = {"Head Hair", "Head Visor"};
    l.gear = {
        {Head, "Helmet", "Sphere", {0.255f, 0.17f, 0.275f}, {0, 0.19f, 0}, 1, {0.36f, 0.4f, 0.24f, 1}},
        {Spine1, "Pack", "Box", {0.3f, 0.32f, 0.15f}, {0, 0.07f, -0.18f}, 1, {0.4f, 0.4f, 0.26f, 1}},
        {Spine1, "Roll", "Capsule", {0.09f, 0.34f, 0.09f}, {0, 0.25f, -0.17f}, 1, {0.3f, 0.32f, 0.2f, 1}},
    };
    return l;
}

// The heavy: a head taller and broad, gunmetal plates, a closed helmet with an amber visor.
Look Armored() {
    Look l = Base("EnemyArmored", "EnemyArmored");
    l.scale = 1.15f;
    l.jacket = {0.3f, 0.32f, 0.36f, 1};
    l.trousers = {0.24f, 0.25f, 0.28f, 1};
    l.trim = {0.14f, 0.14f, 0.16f, 1};
    l.without = {"Head Hair", "Head Visor"};
    l.gear = {
        {Head, "Helmet", "Sphere", {0.28f, 0.31f, 0.3f}, {0, 0.12f, 0}, 1, {0.2f, 0.21f, 0.24f, 1}},
        {Head, "Slit", "Box", {0.2f, 0.06f, 0.05f}, {0, 0.13f, 0.135f}, 1, {1.0f, 0.6f, 0.12f, 1}},
        {Spine1, "Plate", "Box", {0.47f, 0.33f, 0.31f}, {0, 0.1f, 0.01f}, 1, {0.38f, 0.4f, 0.44f, 1}},
        {Spine, "Plate", "Box", {0.34f, 0.16f, 0.25f}, {0, 0.06f, 0.01f}, 1, {0.3f, 0.32f, 0.36f, 1}},
        {LClavicle, "Plate", "Box", {0.22f, 0.13f, 0.24f}, {-0.12f, 0.02f, 0}, 1, {0.42f, 0.44f, 0.48f, 1}},
        {RClavicle, "Plate", "Box", {0.22f, 0.13f, 0.24f}, {0.12f, 0.02f, 0}, 1, {0.42f, 0.44f, 0.48f, 1}},
        {LThigh, "Plate", "Box", {0.18f, 0.24f, 0.19f}, {0, -0.12f, 0.01f}, 1, {0.3f, 0.32f, 0.36f, 1}},
        {RThigh, "Plate", "Box", {0.18f, 0.24f, 0.19f}, {0, -0.12f, 0.01f}, 1, {0.3f, 0.32f, 0.36f, 1}},
    };
    return l;
}

// The police assault man: black, goggles, a yellow band across the vest, knee pads, the shotgun.
Look Swat() {
    Look l = Base("EnemySwat", "EnemySwat_Prefab");
    l.jacket = {0.16f, 0.17f, 0.2f, 1};
    l.trousers = {0.18f, 0.19f, 0.22f, 1};
    l.trim = {0.07f, 0.07f, 0.08f, 1};
    l.skin = {0.9f, 0.74f, 0.62f, 1};
    l.without = {"Head Hair", "Head Visor"};
    l.gear = {
        {Head, "Helmet", "Sphere", {0.25f, 0.16f, 0.27f}, {0, 0.19f, 0}, 1, {0.08f, 0.08f, 0.09f, 1}},
        {Head, "Goggles", "Box", {0.19f, 0.055f, 0.04f}, {0, 0.135f, 0.115f}, 1, {0.25f, 0.6f, 0.95f, 1}},
        {Spine1, "Band", "Box", {0.42f, 0.05f, 0.25f}, {0, 0.12f, 0.005f}, 1, {0.95f, 0.8f, 0.1f, 1}},
        {LCalf, "Pad", "Box", {0.13f, 0.11f, 0.08f}, {0, -0.03f, 0.06f}, 1, {0.1f, 0.1f, 0.11f, 1}},
        {RCalf, "Pad", "Box", {0.13f, 0.11f, 0.08f}, {0, -0.03f, 0.06f}, 1, {0.1f, 0.1f, 0.11f, 1}},
    };
    return l;
}

// The gangster in a suit: slim, charcoal, white shirt and red tie, sunglasses, a pistol.
Look Suit() {
    Look l = Base("EnemySuit", "EnemySuit_Prefab");
    l.scale = 0.96f;
    l.jacket = {0.2f, 0.2f, 0.23f, 1};
    l.trousers = {0.2f, 0.2f, 0.23f, 1};
    l.trim = {0.1f, 0.07f, 0.05f, 1};
    l.skin = {0.62f, 0.45f, 0.33f, 1};
    l.hair = {0.05f, 0.04f, 0.03f, 1};
    l.without = {"Spine1 Vest", "L Clavicle Pad", "R Clavicle Pad", "Head Visor"};
    l.gear = {
        {Spine1, "Shirt", "Box", {0.13f, 0.21f, 0.02f}, {0, 0.12f, 0.112f}, 2, {0.95f, 0.95f, 0.93f, 1}},
        {Spine1, "Tie", "Box", {0.045f, 0.19f, 0.025f}, {0, 0.1f, 0.12f}, 2, {0.78f, 0.08f, 0.1f, 1}},
        {Head, "Glasses", "Box", {0.18f, 0.04f, 0.03f}, {0, 0.135f, 0.115f}, 1, {0.03f, 0.03f, 0.03f, 1}},
    };
    return l;
}

}  // namespace

const std::vector<SoldierFigure>& SoldierFigures() {
    static const std::vector<SoldierFigure> figures = {
        {Soldier(), 5.0f, "AK47"},
        {Armored(), 4.0f, "AK47"},
        {Swat(), 5.5f, "Remington"},
        {Suit(), 5.0f, "DesertEagle"},
    };
    return figures;
}

}  // namespace kx::figure
