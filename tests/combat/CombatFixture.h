#pragma once
// The built-in data and a level whose combat registries are set up, on a headless world with a
// fixed frame time; helpers to add data entries, targets and to count what the registries did.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "characters/Character.h"
#include "combat/Destructible.h"
#include "combat/ProjectileKinds.h"
#include "core/DicEntry.h"
#include "core/TextLoader.h"
#include "platform/Collider.h"
#include "platform/World.h"
#include "tests/missions/MissionFixture.h"

namespace kx::test {

// A character that counts the hits it takes.
class CountingCharacter : public Character {
public:
    int hits = 0;
    float taken = 0.0f;
    bool Damage(ProjectileData& aData, const HitData&) override {
        hits += 1;
        taken += aData.damage;
        return false;
    }
};

class CombatFixture : public MissionFixture {
protected:
    static constexpr float kFrame = 1.0f / 60.0f;

    void SetUp() override {
        MissionFixture::SetUp();
        World::SetFrameTime(kFrame);
        Scripts::pools()->Initialize();
        gameLevel->projectiles.Initialize();
        gameLevel->impacts.Initialize();
        gameLevel->explosions.Initialize();
        gameLevel->destructibles.Initialize();
        gameLevel->areaDamage.Initialize();
        gameLevel->weapons.Initialize();
    }

    // Adds (or replaces) entry aName of aSection from the text "[#key: value, ...]".
    static void Entry(std::string_view aSection, const std::string& aName, const std::string& aBody) {
        Dictionary parsed;
        TextLoader::LoadText(aName + " " + aBody + "\n", parsed);
        Dictionary& section = Scripts::data()->Shared->at(aSection).d();
        section.set(aName, parsed.at(aName));
    }

    // A box collider aSize at aPosition on aLayer.
    static GameObject* Box(const std::string& aName, const Vec3& aPosition, int aLayer,
                           const Vec3& aSize = Vec3(1.0f)) {
        GameObject* object = GameObject::Create(aName);
        object->transform()->SetPosition(aPosition);
        object->SetLayer(aLayer);
        object->AddComponent<BoxCollider>()->SetSize(aSize);
        return object;
    }
    // A destructible box that only loses health (a large one: it never breaks).
    static Destructible* Target(const std::string& aName, const Vec3& aPosition, float aHealth = 100000.0f) {
        GameObject* object = Box(aName, aPosition, 14);
        auto* d = object->AddComponent<Destructible>();
        DestructibleData data;
        data.health = aHealth;
        d->Initialize(data);
        return d;
    }
    static void Frames(int n) {
        for (int i = 0; i < n; ++i) World::RunFrame();
    }
    // The flying projectiles of a kind (behaviour class T) in the world.
    template <class T>
    static std::vector<T*> Flying() {
        std::vector<T*> out;
        for (Transform* root : World::Roots())
            for (T* p : root->gameObject()->GetComponentsInChildren<T>())
                if (!p->finished) out.push_back(p);
        return out;
    }
    int explosions() const { return gameLevel->explosions.explosionCounter; }
    int impacts() const { return gameLevel->impacts.impactCounter; }
    int projectilesFired() const { return gameLevel->projectiles.projectileCounter; }
};

}  // namespace kx::test
