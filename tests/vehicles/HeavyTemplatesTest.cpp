// The templates of the tanks, aircraft and turrets: the parts their code looks up by path exist,
// and each model's collider fits the body it stands for.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "core/Loader.h"
#include "platform/Collider.h"
#include "platform/MeshShape.h"
#include "tests/core/CoreFixture.h"

namespace kx::test {
namespace {

// Spawns each vehicle prefab listed in a table through the Loader and checks it in two tests. The
// first looks up the table's child paths from the prefab's root and counts the wheel pairs of the
// kinds that have wheels. The second joins the world bounds of the model's meshes, leaving out the
// parts that stick out, and compares the result with the model's BoxCollider. Both tests walk the
// same table, so a new row is covered by both, and both destroy the root before the next kind is
// spawned.
struct Kind {
    const char* name;
    std::vector<std::string> paths;  // below the root
    int wheelPairs;                  // 0 for kinds without wheels
};

// The name is used to build other names: "Tank" gives the prefab "Vehicles/Tank_Prefab", the model
// child "Tank" and wheels such as "TankWheelLF". The paths are searched from the root, so they
// must begin with the model's name.
const Kind kKinds[] = {
    {"Tank",
     {"Tank/TankTurret", "Tank/TankTurret/TankTurretBarrel",
      "Tank/TankTurret/TankTurretBarrel/TankMuzzleFlash", "Tank/TankLeftTrack", "Tank/TankRightTrack",
      "Tank/TankSmoke"},
     3},
    {"MammothTank",
     {"MammothTank/MammothTankTurret", "MammothTank/MammothTankTurret/MammothTankBarrels",
      "MammothTank/MammothTankTurret/MammothTankLaunchers",
      "MammothTank/MammothTankTurret/MammothTankBarrels/MammothTankMuzzleFlash1",
      "MammothTank/MammothTankTurret/MammothTankBarrels/MammothTankMuzzleFlash2",
      "MammothTank/MammothTankTurret/MammothTankLaunchers/MammothTankMuzzleFlash3",
      "MammothTank/MammothTankTurret/MammothTankLaunchers/MammothTankMuzzleFlash4",
      "MammothTank/MammothTankTrackLeft", "MammothTank/MammothTankTrackRight",
      "MammothTank/MammothTankSmoke"},
     4},
    {"Helicopter",
     {"Helicopter/HelicopterGuns", "Helicopter/HelicopterMainRotor", "Helicopter/HelicopterTailRotor",
      "Helicopter/HelicopterGuns/HelicopterMuzzleFlash1", "Helicopter/HelicopterGuns/HelicopterMuzzleFlash2",
      "Helicopter/HelicopterSmoke"},
     0},
    {"Hind",
     {"Hind/HindGuns", "Hind/HindMainRotor", "Hind/HindTailRotor", "Hind/HindGuns/HindMuzzleFlash1",
      "Hind/HindGuns/HindMuzzleFlash2", "Hind/HindSmoke"},
     0},
    {"Apache",
     {"Apache/ApacheGun", "Apache/ApacheMissilePods", "Apache/ApacheMainRotor", "Apache/ApacheTailRotor",
      "Apache/ApacheGun/ApacheMuzzleFlash5", "Apache/ApacheMissilePods/ApacheMuzzleFlash1",
      "Apache/ApacheMissilePods/ApacheMuzzleFlash2", "Apache/ApacheMissilePods/ApacheMuzzleFlash3",
      "Apache/ApacheMissilePods/ApacheMuzzleFlash4", "Apache/ApacheSmoke"},
     0},
    {"F22",
     {"F22/F22Missiles", "F22/F22Missiles/F22MuzzleFlash1", "F22/F22Missiles/F22MuzzleFlash2",
      "F22/F22Missiles/F22MuzzleFlash3", "F22/F22Missiles/F22MuzzleFlash4", "F22/F22Smoke"},
     0},
    {"Turret",
     {"Turret/TurretTurret", "Turret/TurretTurret/TurretGuns",
      "Turret/TurretTurret/TurretGuns/TurretMuzzleFlash1",
      "Turret/TurretTurret/TurretGuns/TurretMuzzleFlash2", "Turret/TurretSmoke"},
     0},
    {"MissileTurret",
     {"MissileTurret/MissileTurretTurret", "MissileTurret/MissileTurretTurret/MissileTurretPods",
      "MissileTurret/MissileTurretTurret/MissileTurretPods/MissileTurretMuzzleFlash1",
      "MissileTurret/MissileTurretTurret/MissileTurretPods/MissileTurretMuzzleFlash2",
      "MissileTurret/MissileTurretSmoke"},
     0},
};

// World bounds of a primitive (the box of its size, turned).
void Grow(const MeshShape& m, Vec3& lo, Vec3& hi) {
    const Transform* t = m.transform();
    // Half the box's edges in world scale, still along the mesh's own axes.
    const Vec3 half = m.size * t->lossyScale() * 0.5f;
    const glm::mat3 r = glm::mat3_cast(t->rotation());
    Vec3 ext{0.0f};
    // The matrix is indexed column first, so r[j][i] is how far the box's axis j reaches along
    // world axis i. Summing absolute values gives the upright box around the turned one: half
    // sizes (1, 0.5, 2) turned 90 degrees about y become (2, 0.5, 1).
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) ext[i] += std::abs(r[j][i]) * half[j];
    lo = glm::min(lo, t->position() - ext);
    hi = glm::max(hi, t->position() + ext);
}

// Thin parts that stick out of a body on purpose: rotor blades, barrels, guns.
bool Protrudes(const std::string& name) {
    // The match is case-sensitive and finds the word anywhere in the name, so "Gun" also covers
    // "TurretGuns". Only the name it is handed counts: a child of a protruding part is left out
    // only if its own name matches too.
    for (const char* part : {"Rotor", "Tube", "MuzzleBrake", "Gun", "Blade", "Hub"})
        if (name.find(part) != std::string::npos) return true;
    return false;
}

class HeavyTemplatesTest : public CoreFixture {};

TEST_F(HeavyTemplatesTest, PartsAreWhereTheCodeLooks) {
    for (const Kind& kind : kKinds) {
        SCOPED_TRACE(kind.name);
        GameObject* root = Loader::Instantiate(std::string("Vehicles/") + kind.name + "_Prefab");
        ASSERT_NE(root, nullptr);
        EXPECT_EQ(root->name(), std::string(kind.name) + "_Prefab");
        EXPECT_NE(root->transform()->Find("Spawners"), nullptr);
        Transform* model = root->transform()->Find(kind.name);
        ASSERT_NE(model, nullptr);
        for (const std::string& path : kind.paths) EXPECT_NE(root->transform()->Find(path), nullptr) << path;
        if (kind.wheelPairs > 0) {
            EXPECT_NE(model->Find(std::string(kind.name) + "WheelLF"), nullptr);
            EXPECT_NE(model->Find(std::string(kind.name) + "WheelRF"), nullptr);
            // Back wheels are numbered from 1 without gaps, as the loop stops at the first missing
            // left one. For the Tank it finds LB1 and LB2 and ends with k = 3, which equals two
            // back pairs plus the front pair.
            int k = 1;
            while (model->Find(std::string(kind.name) + "WheelLB" + std::to_string(k))) {
                EXPECT_NE(model->Find(std::string(kind.name) + "WheelRB" + std::to_string(k)), nullptr) << k;
                ++k;
            }
            EXPECT_EQ(k, kind.wheelPairs);  // the back pairs, then the front pair
        }
        Destroy(root);
    }
}

TEST_F(HeavyTemplatesTest, EachModelColliderFitsItsBody) {
    for (const Kind& kind : kKinds) {
        SCOPED_TRACE(kind.name);
        GameObject* root = Loader::Instantiate(std::string("Vehicles/") + kind.name + "_Prefab");
        ASSERT_NE(root, nullptr);
        GameObject* model = root->transform()->Find(kind.name)->gameObject();
        auto* box = model->GetComponent<BoxCollider>();
        ASSERT_NE(box, nullptr);
        // The bounds start inside out, so the first mesh grown into them replaces both corners.
        Vec3 lo(1e9f), hi(-1e9f);
        for (MeshShape* m : model->GetComponentsInChildren<MeshShape>())
            if (!Protrudes(m->gameObject()->name())) Grow(*m, lo, hi);
        // The collider's corners are in the model's own space while lo and hi are in world space.
        // The comparison therefore holds only while the prefab is spawned with its model at the
        // origin, unturned and unscaled.
        const Vec3 cLo = box->center - box->size * 0.5f, cHi = box->center + box->size * 0.5f;
        // Sides, ends and top within 0.6 m of the body; the bottom may stand clear of the ground
        // (the wheels are rays) but never below the body.
        for (int axis : {0, 2}) {
            EXPECT_NEAR(cLo[axis], lo[axis], 0.6f) << "axis " << axis;
            EXPECT_NEAR(cHi[axis], hi[axis], 0.6f) << "axis " << axis;
        }
        EXPECT_NEAR(cHi.y, hi.y, 0.6f);
        // With a body whose lowest point is at 0.4, the collider's bottom may lie from 0.35 up to
        // just under 1.2.
        EXPECT_GE(cLo.y, lo.y - 0.05f);
        EXPECT_LT(cLo.y, lo.y + 0.8f);
        Destroy(root);
    }
}

}  // namespace
}  // namespace kx::test
