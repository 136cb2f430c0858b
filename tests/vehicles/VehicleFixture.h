#pragma once
// A level whose combat and vehicle registries are set up on a headless world, and a small vehicle
// built by hand: a root "<Kind>_Prefab" with a model box named like the prefab and its smoke anchor.
#include <gtest/gtest.h>

#include <string>

#include "core/InputSetup.h"
#include "platform/Collider.h"
#include "platform/MeshShape.h"
#include "platform/Rigidbody.h"
#include "tests/combat/CombatFixture.h"
#include "vehicles/Vehicle.h"
#include "vehicles/VehicleManager.h"

namespace kx::test {

class VehicleFixture : public CombatFixture {
protected:
    void SetUp() override {
        CombatFixture::SetUp();
        gameLevel->vehicles.Initialize();
    }
    VehicleManager& vehicles() { return gameLevel->vehicles; }

    // A mission in progress, so reports count.
    void Running() {
        InputSetup::Start({});
        BuildScene(1);
        Start(1);
    }

    // The entry aKind of "Vehicles" (prefab aKind) and the registry's list of kinds refreshed.
    void Kind(const std::string& aKind, const std::string& aBody) {
        Entry("Vehicles", aKind, aBody);
        vehicles().Initialize();
    }

    // A plain vehicle of kind aKind (its entry must exist) at aPosition, its model a aSize box.
    Vehicle* Hand(const std::string& aKind, const Vec3& aPosition,
                  VEHICLE_CONTROLLER aSeat = VEHICLE_CONTROLLER::Empty,
                  const Vec3& aSize = Vec3(2.0f, 1.0f, 4.0f)) {
        const VehicleData data = VehicleManager::BindVehicle(aKind);
        GameObject* root = GameObject::Create(aKind + "_Prefab");
        GameObject* model = GameObject::Create(data.prefab, root);
        model->AddComponent<MeshShape>()->size = aSize;
        model->AddComponent<BoxCollider>()->SetSize(aSize);
        GameObject::Create(data.prefab + "Smoke", model)
            ->transform()
            ->SetLocalPosition(Vec3(0.0f, 0.5f, 1.5f));
        GameObject* part = GameObject::Create(data.prefab + "Door", model);
        part->transform()->SetLocalPosition(Vec3(1.0f, 0.0f, 0.0f));
        part->AddComponent<MeshShape>()->size = Vec3(0.1f, 0.8f, 1.0f);
        auto* body = root->AddComponent<Rigidbody>();
        body->SetMass(float(std::max(1, data.mass)));
        body->SetKinematic(true);
        auto* v = root->AddComponent<Vehicle>();
        SpawnData spawn;
        spawn.position = aPosition;
        v->Initialize(data, aSeat, spawn);
        vehicles().vehicles.push_back(root);
        return v;
    }
    static ProjectileData Shot(float aDamage) {
        ProjectileData d;
        d.damage = aDamage;
        return d;
    }
};

}  // namespace kx::test
