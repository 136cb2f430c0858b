#include "characters/BossFigures.h"

namespace kx::figure {

namespace {

// The motor's top speed of each kind ("Characters" speed), for the controller's gait rates.
// armed: the pose of the gun in hand (one of WeaponKinds).
struct BossKind {
    const char* prefix;
    float speed;
    const char* armed;
};
constexpr BossKind kKinds[] = {
    {"EnemyDurod", 4.5f, "Remington"}, {"EnemyJuggernaut", 3.0f, "AK47"}, {"EnemyBigBoss", 4.0f, "Rpg"}};

const Color kSteel{0.32f, 0.34f, 0.38f, 1};
const Color kGold{0.95f, 0.75f, 0.2f, 1};
const Color kBlack{0.08f, 0.08f, 0.09f, 1};

Look Durod() {
    // A brute of a gang leader: blood-red jacket, black trousers, shaved head with a crest, steel
    // shoulders and chest plate. A head taller than the hero.
    Look l;
    l.prefix = "EnemyDurod";
    l.type = "EnemyDurod";
    l.scale = 1.3f;
    l.jacket = {0.72f, 0.12f, 0.1f, 1};
    l.trousers = {0.14f, 0.14f, 0.16f, 1};
    l.skin = {0.62f, 0.45f, 0.35f, 1};
    l.hair = l.skin;
    l.trim = {0.2f, 0.2f, 0.22f, 1};
    l.gear = {
        {Head, "Crest", "Box", {0.05f, 0.07f, 0.22f}, {0, 0.245f, -0.01f}, 1, {0.85f, 0.15f, 0.1f, 1}},
        {LClavicle, "Pauldron", "Box", {0.2f, 0.12f, 0.24f}, {-0.11f, 0.04f, 0}, 1, kSteel},
        {RClavicle, "Pauldron", "Box", {0.2f, 0.12f, 0.24f}, {0.11f, 0.04f, 0}, 1, kSteel},
        {Spine1, "Plate", "Box", {0.4f, 0.26f, 0.06f}, {0, 0.1f, 0.125f}, 1, kSteel},
        {LForearm, "Bracer", "Capsule", {0.12f, 0.18f, 0.12f}, {0, -0.13f, 0}, 1, kSteel},
        {RForearm, "Bracer", "Capsule", {0.12f, 0.18f, 0.12f}, {0, -0.13f, 0}, 1, kSteel},
    };
    return l;
}

Look Juggernaut() {
    // A walking bomb suit: olive armour everywhere, a round helmet with an orange visor slit and a
    // tank on the back. Half as tall again as the hero.
    Look l;
    l.prefix = "EnemyJuggernaut";
    l.type = "EnemyJuggernaut";
    l.scale = 1.5f;
    l.jacket = {0.36f, 0.42f, 0.24f, 1};
    l.trousers = {0.3f, 0.35f, 0.2f, 1};
    l.skin = {0.55f, 0.42f, 0.34f, 1};
    l.trim = {0.22f, 0.24f, 0.16f, 1};
    l.without = {"Head Hair", "Head Visor"};
    const Color olive{0.28f, 0.33f, 0.18f, 1};
    l.gear = {
        {Head, "Helmet", "Sphere", {0.34f, 0.36f, 0.36f}, {0, 0.12f, 0}, 1, olive},
        {Head, "Slit", "Box", {0.22f, 0.05f, 0.04f}, {0, 0.13f, 0.17f}, 1, {1.0f, 0.55f, 0.1f, 1}},
        {Neck, "Collar", "Box", {0.42f, 0.12f, 0.34f}, {0, 0.0f, 0}, 1, olive},
        {Spine1, "Armour", "Box", {0.52f, 0.36f, 0.34f}, {0, 0.1f, 0}, 1, olive},
        {Spine1, "Tank", "Cylinder", {0.2f, 0.42f, 0.2f}, {0, 0.08f, -0.24f}, 1, kSteel},
        {Spine, "Armour", "Box", {0.44f, 0.24f, 0.3f}, {0, 0.08f, 0}, 1, olive},
        {LClavicle, "Pauldron", "Sphere", {0.26f, 0.2f, 0.28f}, {-0.12f, 0.03f, 0}, 1, olive},
        {RClavicle, "Pauldron", "Sphere", {0.26f, 0.2f, 0.28f}, {0.12f, 0.03f, 0}, 1, olive},
        {LThigh, "Guard", "Box", {0.21f, 0.32f, 0.21f}, {0, -0.18f, 0}, 1, olive},
        {RThigh, "Guard", "Box", {0.21f, 0.32f, 0.21f}, {0, -0.18f, 0}, 1, olive},
        {LCalf, "Guard", "Box", {0.17f, 0.3f, 0.18f}, {0, -0.18f, 0.01f}, 1, olive},
        {RCalf, "Guard", "Box", {0.17f, 0.3f, 0.18f}, {0, -0.18f, 0.01f}, 1, olive},
    };
    return l;
}

Look BigBoss() {
    // The man at the top: a white suit and long coat, gold on the shoulders, a red tie and a black
    // top hat. The tallest figure in the city.
    Look l;
    l.prefix = "EnemyBigBoss";
    l.type = "EnemyBigBoss";
    l.scale = 1.6f;
    l.jacket = {0.95f, 0.94f, 0.9f, 1};
    l.trousers = {0.9f, 0.89f, 0.85f, 1};
    l.skin = {0.8f, 0.62f, 0.5f, 1};
    l.hair = {0.55f, 0.55f, 0.57f, 1};
    l.trim = {0.9f, 0.72f, 0.2f, 1};
    l.without = {"Head Visor", "Spine1 Vest"};
    l.gear = {
        {Head, "Hat", "Cylinder", {0.24f, 0.22f, 0.24f}, {0, 0.32f, 0}, 1, kBlack},
        {Head, "Brim", "Cylinder", {0.36f, 0.02f, 0.36f}, {0, 0.215f, 0}, 1, kBlack},
        {Spine1, "Tie", "Box", {0.05f, 0.22f, 0.02f}, {0, 0.06f, 0.118f}, 1, {0.8f, 0.05f, 0.08f, 1}},
        {Spine1, "Chain", "Box", {0.24f, 0.03f, 0.02f}, {0, 0.16f, 0.118f}, 1, kGold},
        {Pelvis, "Coat", "Box", {0.38f, 0.48f, 0.26f}, {0, -0.24f, -0.02f}, 0, {0.95f, 0.94f, 0.9f, 1}},
        {LClavicle, "Epaulette", "Box", {0.18f, 0.05f, 0.2f}, {-0.1f, 0.05f, 0}, 1, kGold},
        {RClavicle, "Epaulette", "Box", {0.18f, 0.05f, 0.2f}, {0.1f, 0.05f, 0}, 1, kGold},
    };
    return l;
}

}  // namespace

const std::vector<Look>& BossLooks() {
    static const std::vector<Look> looks = [] {
        std::vector<Look> out = {Durod(), Juggernaut(), BigBoss()};
        for (Look& l : out) {
            l.controller = "Enemies/" + l.prefix;
            l.ragdoll = true;
        }
        return out;
    }();
    return looks;
}

std::vector<GeneratedFile> BossFiles() {
    std::vector<GeneratedFile> files;
    for (const BossKind& kind : kKinds) {
        const Look* look = nullptr;
        for (const Look& l : BossLooks())
            if (l.prefix == kind.prefix) look = &l;
        // The clips are made for the figure's own size: a figure s times as big covers s times the
        // ground per cycle, so it plays them as if its top speed were speed / s.
        files.push_back({"Animation/Controllers/Enemies/" + look->prefix + ".json",
                         ControllerJson(kind.speed / look->scale, kind.armed)});
        files.push_back({"Prefabs/Enemies/" + look->prefix + "_Prefab.json", TemplateJson(*look)});
    }
    return files;
}

}  // namespace kx::figure
