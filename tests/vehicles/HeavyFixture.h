#pragma once
// The tanks, aircraft and turrets on a flat headless ground: made from the built-in data and
// templates through the registry, a camera to aim with, and the hero as the target.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "characters/Korvex.h"
#include "core/BuiltinData.h"
#include "platform/Collider.h"
#include "platform/audio/AudioClips.h"
#include "presentation/CameraManager.h"
#include "tests/vehicles/VehicleFixture.h"

namespace kx::test {

class HeavyFixture : public VehicleFixture {
protected:
    void SetUp() override {
        VehicleFixture::SetUp();
        AudioClips::SetFolder(BuiltinData::Folder());  // the engine loops are real sounds
        GameObject* ground = GameObject::Create("Ground");
        ground->transform()->SetPosition({0.0f, -0.5f, 0.0f});
        ground->AddComponent<BoxCollider>()->SetSize({600.0f, 1.0f, 600.0f});
    }

    // A vehicle of the built-in kind at aPosition facing +z, switched on.
    template <class T = Vehicle>
    T* Make(const std::string& aKind, const Vec3& aPosition,
            VEHICLE_CONTROLLER aSeat = VEHICLE_CONTROLLER::Empty) {
        SpawnData spawn;
        spawn.position = aPosition;
        Vehicle* v = vehicles().AddVehicle(aKind, aSeat, spawn, false);
        EXPECT_NE(v, nullptr) << aKind;
        if (!v) return nullptr;
        v->SetVehicleActive(true);
        return dynamic_cast<T*>(v);
    }

    // The active camera at aFrom looking at aAt.
    GameObject* Camera(const Vec3& aFrom, const Vec3& aAt) {
        if (!camera_) camera_ = GameObject::Create("TestCamera");
        camera_->transform()->SetPosition(aFrom);
        camera_->transform()->LookAt(aAt);
        Scripts::cameras()->activeCamera = camera_.get();
        return camera_.get();
    }

    // The hero of a running mission, put at aPosition.
    Korvex* Hero(const Vec3& aPosition) {
        Running();
        Korvex* hero = Scripts::korvex();
        EXPECT_NE(hero, nullptr);
        if (hero) hero->transform()->SetPosition(aPosition);
        return hero;
    }

    // The distinct values a reading takes frame after frame, in order.
    template <class F>
    static std::vector<int> Sequence(int aFrames, F&& aRead) {
        std::vector<int> seen;
        for (int i = 0; i < aFrames; ++i) {
            World::RunFrame();
            const int s = aRead();
            if (seen.empty() || seen.back() != s) seen.push_back(s);
        }
        return seen;
    }

private:
    Ref<GameObject> camera_;
};

}  // namespace kx::test
