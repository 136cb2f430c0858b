/*
 * Keeps the list of live spawners and does the placing for them. Entries of the shared data become
 * SpawnerData records, which either a scene spawner fetches for itself or AddSpawner puts on a new
 * object under the holder. When a spawner's timer runs out it calls Spawn, which works out offset,
 * position and rotation in that order and passes them to the character, vehicle or pick-up
 * manager. The on/off state is remembered as well as applied, because spawners can register after
 * the switch. Objects are held by Ref, so entries may have gone null and are skipped or swept out.
 */
#include "missions/SpawnerManager.h"

#include <algorithm>
#include <cmath>

#include "characters/CharacterManager.h"
#include "core/Data.h"
#include "core/DataError.h"
#include "core/GenericFunctionsScript.h"
#include "core/KeyReader.h"
#include "core/Scripts.h"
#include "missions/MissionManager.h"
#include "missions/PickUpManager.h"
#include "missions/Spawner.h"
#include "platform/Log.h"
#include "platform/Random.h"
#include "platform/Transform.h"
#include "platform/World.h"
#include "vehicles/Vehicle.h"
#include "vehicles/VehicleManager.h"

namespace kx {

namespace {

// Null while the shared data is not loaded or the section is not a dictionary, which lets HasEntry
// answer false where BindSpawner would fail.
const Dictionary* SpawnerSection() {
    const Data* data = Scripts::data();
    if (!data || !data->Shared) return nullptr;
    const DicEntry* section = data->Shared->find(SpawnerManager::kSection);
    return section && section->type() == DicEntry::EntryType::DICT ? &section->d() : nullptr;
}

}  // namespace

bool SpawnerManager::HasEntry(std::string_view aName) {
    const Dictionary* section = SpawnerSection();
    return section && section->contains(aName);
}

// The shared data must be loaded: it is read here without a check. Each call builds a fresh
// record, so spawners of the same entry count down their own stock and timer.
SpawnerData SpawnerManager::BindSpawner(std::string_view aName) {
    const std::string file(Data::kSharedFile);
    const DictionaryPtr section = ReadDict(*Scripts::data()->Shared, kSection, file);
    const std::string context = file + ": " + std::string(kSection);
    const DictionaryPtr entry = ReadDict(*section, aName, context);
    SpawnerData data;
    GenericFunctionsScript::ParseDictionaryToClass(*entry, data, context + "/" + std::string(aName));
    data.entry = std::string(aName);
    // Overrides any intervalTimer the entry holds: the first spawn comes one full interval after
    // the hero is in range.
    data.intervalTimer = data.interval;
    return data;
}

void SpawnerManager::Initialize() {
    std::erase_if(spawners, [](const Ref<GameObject>& s) { return !s; });
    spawnerCounter = int32_t(spawners.size());
    Holder();
}

// Made on demand, so AddSpawner has a parent even before Initialize, and a destroyed holder is
// replaced at the next call.
GameObject* SpawnerManager::Holder() {
    if (GameObject* held = spawnerHolder.get()) return held;
    spawnerHolder = GameObject::Create(std::string(kHolderName));
    return spawnerHolder.get();
}

void SpawnerManager::Register(GameObject* aSpawner) {
    if (aSpawner) spawners.emplace_back(aSpawner);
}

void SpawnerManager::Unregister(const GameObject* aSpawner) {
    // Sweeps out the entries whose objects are gone as well as the one asked for.
    std::erase_if(spawners, [aSpawner](const Ref<GameObject>& s) { return !s || s.get() == aSpawner; });
}

void SpawnerManager::SetSpawnersActive(bool aState) {
    spawnersActive_ = aState;
    for (const Ref<GameObject>& object : spawners)
        if (GameObject* o = object.get())
            if (Spawner* spawner = o->GetComponent<Spawner>()) spawner->spawnerActive = aState;
}

SpawnerData* SpawnerManager::AddSpawner(std::string_view aType, const Vec3& aPosition) {
    spawnerCounter += 1;
    if (aType == "None") return nullptr;
    // Bound before the object is made, so an unknown entry throws without leaving a half-built
    // spawner in the scene.
    SpawnerData data = BindSpawner(aType);
    GameObject* object = GameObject::Create("Spawner", Holder());
    object->transform()->SetPosition(aPosition);
    auto* spawner = object->AddComponent<Spawner>();
    spawner->spawnerData = std::move(data);
    spawner->spawnerActive = true;
    spawner->dynamic = true;
    spawner->spawner = std::string(aType);
    Register(object);
    // Points into the component: good only as long as that spawner exists.
    return &spawner->spawnerData;
}

void SpawnerManager::AddSpawners(const Vec3& aPosition, std::vector<std::string>& aNames) {
    if (aNames.empty()) return;
    // "Random" is a marker, not an entry: {"Random", "A", "B"} makes one spawner, of A or of B,
    // while {"A", "B"} makes both.
    if (std::ranges::find(aNames, "Random") != aNames.end()) {
        AddSpawner(GetRandomSpawnerFromList(aNames), aPosition);
        return;
    }
    for (const std::string& name : aNames) AddSpawner(name, aPosition);
}

std::string SpawnerManager::GetRandomSpawnerFromList(std::vector<std::string>& aList) {
    std::erase(aList, std::string("Random"));
    // A list of "Random" alone leaves nothing to pick: no spawner.
    if (aList.empty()) return "None";
    return aList[size_t(Random::Range(0, int(aList.size())))];
}

bool SpawnerManager::Spawn(GameObject* aSpawner, const SpawnerData& aData) {
    SpawnData spawn;
    spawn.gameObject = aSpawner;
    // Drawn once and shared by position and rotation, so that a thing turned by its offset faces
    // away from or towards the spawner from the very spot where it stands.
    spawn.offset = GetOffset(aData.minMaxOffset);
    spawn.position = GetPosition(aSpawner, spawn.offset, aData);
    spawn.rotation = GetRotation(aData.rotation, aSpawner, spawn.offset);
    switch (aData.type) {
        case TYPES::Enemy: {
            CharacterManager* characters = Scripts::characters();
            return characters && characters->AddCharacter(aData.subType, CONTROLLER::AI, spawn);
        }
        case TYPES::Vehicle: {
            VehicleManager* vehicles = Scripts::vehicleManager();
            Vehicle* v = vehicles ? vehicles->AddVehicle(aData.subType, VehicleManager::CONTROLLER::AI, spawn)
                                  : nullptr;
            if (v) v->SetVehicleActive(true);
            return v != nullptr;
        }
        // A pick-up takes the position alone; the rotation worked out above does not reach it.
        case TYPES::PickUp:
            if (PickUpManager* pickUps = Scripts::pickUps())
                pickUps->AddPickUp(aData.subType, spawn.position);
            return true;
    }
    return false;
}

// Level with the spawner, as y stays 0. The point lies inside the unit circle, so its length
// scales the radius drawn: a point 0.5 from the centre with a radius of 4 gives an offset of 2
// metres.
Vec3 SpawnerManager::GetOffset(const Vec2& aMinMax) {
    const Vec2 p = Random::InsideUnitCircle();
    const float radius = Random::Range(aMinMax.x, aMinMax.y);
    return Vec3(p.x, 0.0f, p.y) * radius;
}

Vec3 SpawnerManager::GetPosition(const GameObject* aSpawner, const Vec3& anOffset, const SpawnerData& aData) {
    const Transform& t = *aSpawner->transform();
    // In GameObject mode anOffset is not used; the place is drawn anew along the spawner's own
    // axes. With minMaxOffset (2, 5), draws of -1.5 and 3.7 give 1.5 metres to the left and 3
    // ahead.
    if (aData.rotation != ROTATION::GameObject) return t.position() + anOffset;
    const float side = Random::Range(-aData.minMaxOffset.x, aData.minMaxOffset.x);
    // Whole metres ahead: a row of spawns stands one behind the other.
    const float ahead = std::trunc(Random::Range(0.0f, aData.minMaxOffset.y));
    return t.position() + t.right() * side + t.forward() * ahead;
}

Quat SpawnerManager::GetRotation(ROTATION aMode, const GameObject* aSpawner, const Vec3& anOffset) {
    // An offset of no length has no direction to look along, so the two offset modes fall back to
    // no turn.
    const bool still = glm::length(anOffset) < 1e-6f;
    switch (aMode) {
        case ROTATION::None:
            return Math::Identity;
        case ROTATION::Random:
            return Random::RotationUniform();
        case ROTATION::GameObject:
            return aSpawner->transform()->rotation();
        case ROTATION::Offset:
            return still ? Math::Identity : Math::LookRotation(anOffset);
        case ROTATION::InverseOffset:
            return still ? Math::Identity : Math::LookRotation(-anOffset);
    }
    return Math::Identity;
}

SpawnData SpawnerManager::GetExistingSpawnData(GameObject* aParent, const GameObject* aThing) {
    SpawnData spawn;
    spawn.gameObject = aParent;
    if (aThing) {
        spawn.position = aThing->transform()->position();
        spawn.rotation = aThing->transform()->rotation();
    }
    return spawn;
}

int32_t SpawnerManager::GetScore(const SpawnerData& aData) {
    if (aData.type == TYPES::PickUp) return 0;
    const std::string file(Data::kSharedFile);
    const std::string section = aData.type == TYPES::Enemy ? "Characters" : "Vehicles";
    const DictionaryPtr kinds = ReadDict(*Scripts::data()->Shared, section, file);
    const std::string context = file + ": " + section;
    const DictionaryPtr entry = ReadDict(*kinds, aData.subType, context);
    // A kind without a score is worth nothing.
    return entry->contains("score") ? ReadInt(*entry, "score", context + "/" + aData.subType) : 0;
}

void SpawnerManager::DestroySpawners(GameObject* aCarrier, bool aScore) {
    if (!aCarrier) return;
    MissionManager* missions = Scripts::missions();
    for (Spawner* spawner : aCarrier->GetComponentsInChildren<Spawner>()) {
        if (aScore && missions) {
            const int32_t score = GetScore(spawner->spawnerData);
            // One report per spawn left: amount 3 and score 50 make three calls of 50 each. An
            // unlimited spawner reports its amount just the same.
            for (int32_t i = 0; i < spawner->spawnerData.amount; ++i)
                missions->ProcessTarget(spawner->spawnerData.subType, score);
        }
        // No second report from a spawner already on its way out.
        spawner->spawnerData.amount = 0;
        spawner->spawnerActive = false;
        GameObject* object = spawner->gameObject();
        Unregister(object);
        // A spawner sitting on the carrier itself loses only its component, leaving the carrier to
        // the caller; one on a child takes its whole object along.
        if (object == aCarrier)
            kx::Destroy(spawner);
        else
            kx::Destroy(object);
    }
}

// The holder and the remembered on/off state are left as they are.
void SpawnerManager::Reset() {
    spawnerCounter = 0;
    spawners.clear();
}

void SpawnerManager::Destroy() {
    Reset();
    // Qualified with kx:: because the member function Destroy hides the free one here.
    if (GameObject* holder = spawnerHolder.get()) kx::Destroy(holder);
    spawnerHolder = nullptr;
}

void SpawnerManager::WarnOnce(std::string_view key, const std::string& message) {
    if (warned_.insert(std::string(key)).second) Log::Warning(message);
}

}  // namespace kx
