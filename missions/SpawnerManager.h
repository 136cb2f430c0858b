#pragma once
// The spawner registry of a level (Scripts::spawners()): the spawners placed in the scene register
// themselves, the ones a dead thing releases are made here; it places what they spawn, reports the
// stock of destroyed spawners to the mission and switches all of them with the mission's input.
#include <cstdint>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "missions/SpawnData.h"
#include "missions/SpawnerData.h"
#include "platform/GameObject.h"

namespace kx {

class Spawner;

class SpawnerManager {
public:
    using TYPES = SPAWNER_TYPES;
    using ROTATION = SPAWNER_ROTATION;
    static constexpr std::string_view kSection = "Spawners";
    static constexpr std::string_view kHolderName = "Spawners";
    // The one entry whose scene spawners work without waiting for the mission's input.
    static constexpr std::string_view kAlwaysActiveEntry = "BigBoss";

    int32_t spawnerCounter = 0;
    std::vector<Ref<GameObject>> spawners;  // the registered spawners' objects
    Ref<GameObject> spawnerHolder;          // parent of the run-time spawners

    // Mission set-up: counts the registered spawners and makes the holder.
    void Initialize();
    // Every registered spawner that still exists; spawners that register later take the last state.
    void SetSpawnersActive(bool aState);
    bool spawnersActive() const { return spawnersActive_; }

    // A run-time spawner of entry aType at aPosition, active at once; nullptr for "None".
    // DataError when "Spawners" has no such entry.
    SpawnerData* AddSpawner(std::string_view aType, const Vec3& aPosition);
    // The spawners a dead thing lists: one of them when the list holds "Random" (which is taken out
    // of the list passed in), else one per name.
    void AddSpawners(const Vec3& aPosition, std::vector<std::string>& aNames);
    // Takes "Random" out of aList and picks one of the rest; "None" when nothing is left.
    static std::string GetRandomSpawnerFromList(std::vector<std::string>& aList);

    // One spawn of aData at aSpawner: true when something was made.
    bool Spawn(GameObject* aSpawner, const SpawnerData& aData);
    static Vec3 GetOffset(const Vec2& aMinMax);
    static Vec3 GetPosition(const GameObject* aSpawner, const Vec3& anOffset, const SpawnerData& aData);
    static Quat GetRotation(ROTATION aMode, const GameObject* aSpawner, const Vec3& anOffset);
    // The placement record of a thing already in the scene, as a thing of aParent's group.
    static SpawnData GetExistingSpawnData(GameObject* aParent, const GameObject* aThing);
    // What one spawn of aData is worth to the mission: the kind's "score"; 0 for pick-ups.
    static int32_t GetScore(const SpawnerData& aData);

    // Destroys every spawner at or below aCarrier; with aScore, each first reports its spawns left
    // to the mission as kills of its kind.
    void DestroySpawners(GameObject* aCarrier, bool aScore = false);
    // A mission ended: the list is emptied (the spawners stay).
    void Reset();
    void Destroy();

    // For the spawners themselves.
    static bool HasEntry(std::string_view aName);
    // A new record bound from "Spawners" -> aName, entry set and the timer wound up.
    static SpawnerData BindSpawner(std::string_view aName);
    void Register(GameObject* aSpawner);
    void Unregister(const GameObject* aSpawner);

private:
    GameObject* Holder();
    void WarnOnce(std::string_view key, const std::string& message);
    bool spawnersActive_ = false;
    std::set<std::string, std::less<>> warned_;
};

}  // namespace kx
