/*
 * Builds vehicles from the shared data and keeps the list that searching, activating and removing
 * work on. AddVehicle instantiates a template and AddVehiclesFromChildren fills placeholders
 * already in the scene; both bind the data entry and end in Make, which adds the class chosen by
 * ClassFor, initializes it and lists the object. Initialize has to run first, because it gathers
 * the kinds in availableVehicles that placeholders and BuildVehicle are checked against.
 * References in the list can go empty, so the loops over it skip those.
 */
#include "vehicles/VehicleManager.h"

#include <limits>

#include "core/Data.h"
#include "core/DataError.h"
#include "core/GameData.h"
#include "core/GameLayers.h"
#include "core/GenericFunctionsScript.h"
#include "core/KeyReader.h"
#include "core/Loader.h"
#include "core/SceneHelpers.h"
#include "core/Scripts.h"
#include "missions/SpawnerManager.h"
#include "platform/Log.h"
#include "platform/Time.h"
#include "platform/World.h"
#include "presentation/Map.h"
#include "vehicles/Vehicle.h"
#include "vehicles/VehicleBounds.h"

namespace kx {

void VehicleManager::Initialize() {
    vehicleCounter = 0;
    vehicles.clear();
    // Dropped first, or Holder would return the cached object for as long as it lives.
    vehicleHolder = nullptr;
    Holder();
    vehicleLayer = GameLayers::Vehicles;
    availableVehicles.clear();
    if (const Data* data = Scripts::data(); data && data->Shared)
        if (const DicEntry* section = data->Shared->find(kSection);
            section && section->type() == DicEntry::EntryType::DICT)
            for (const auto& [key, value] : section->d()) availableVehicles.push_back(key);
}

// Tries the cached object, then one of that name in the scene, and creates one last, so a holder
// that has gone is replaced on the next call.
GameObject* VehicleManager::Holder() {
    if (GameObject* held = vehicleHolder.get()) return held;
    GameObject* holder = GameObject::Find(kHolderName);
    if (!holder) holder = GameObject::Create(std::string(kHolderName));
    vehicleHolder = holder;
    return holder;
}

// Needs the shared data to be loaded, as it is dereferenced without a test. The context strings
// name the file, section and entry being read.
VehicleData VehicleManager::BindVehicle(std::string_view aType) {
    const std::string file(Data::kSharedFile);
    const DictionaryPtr section = ReadDict(*Scripts::data()->Shared, kSection, file);
    const std::string context = file + ": " + std::string(kSection);
    const DictionaryPtr entry = ReadDict(*section, aType, context);
    VehicleData data;
    GenericFunctionsScript::ParseDictionaryToClass(*entry, data, context + "/" + std::string(aType));
    return data;
}

// Goes from the specific to the general: a class named like the entry, then one named like its
// type, then plain Vehicle. An entry "HeavyTank" of type Tank without a class of its own becomes a
// "Tank" if that is registered as a vehicle.
std::string VehicleManager::ClassFor(std::string_view aType, const VehicleData& aData) {
    auto isVehicle = [](std::string_view name) {
        const ClassInfo* info = ClassRegistry::Find(name);
        if (!info) return false;
        const std::unique_ptr<Reflected> probe = info->create();
        return dynamic_cast<Vehicle*>(probe.get()) != nullptr;
    };
    // All road vehicles share the car class.
    if (aData.type == TYPES::Car) return "Car";
    if (isVehicle(aType)) return std::string(aType);
    const std::string byType(EnumItemName(EnumNames<TYPES>::items, int(aData.type)));
    if (!byType.empty() && isVehicle(byType)) return byType;
    return "Vehicle";
}

// Returns null before anything is listed when the class can't be added. The object is left to the
// caller: AddVehicle destroys it, while a placeholder stays in the scene.
Vehicle* VehicleManager::Make(GameObject* anObject, std::string_view aType, const VehicleData& aData,
                              CONTROLLER aController, const SpawnData& aSpawnData, bool aCreateMapIcon) {
    const std::string cls = ClassFor(aType, aData);
    auto* v = dynamic_cast<Vehicle*>(anObject->AddComponent(cls));
    if (!v) {
        Log::Error("[VehicleManager] no vehicle class \"" + cls + "\" for \"" + std::string(aType) + "\"");
        return nullptr;
    }
    v->Initialize(aData, aController, aSpawnData);
    vehicles.push_back(anObject);
    vehicleCounter += 1;
    if (aCreateMapIcon)
        if (Map* map = Scripts::map()) map->CreateMapIcon(anObject, aType);
    return v;
}

Vehicle* VehicleManager::AddVehicle(std::string_view aType, CONTROLLER aController,
                                    const SpawnData& aSpawnData, bool aCreateMapIcon) {
    const VehicleData data = BindVehicle(aType);
    const std::string path = "Vehicles/" + data.prefab + "_Prefab";
    GameObject* object = Loader::Instantiate(path, Holder()->transform());
    if (!object) {
        Log::Error("[VehicleManager] \"" + std::string(aType) + "\" of " + std::string(Data::kSharedFile) +
                   ": " + std::string(kSection) + ": key \"prefab\": no template \"" + path + "\"");
        return nullptr;
    }
    Vehicle* v = Make(object, aType, data, aController, aSpawnData, aCreateMapIcon);
    if (!v) World::DestroyImmediate(object);
    return v;
}

namespace {

// A scene placeholder (an empty named like the template) gets the template's parts built into it,
// so it keeps its name, place and parent.
bool BuildInto(GameObject* aPlaceholder, const VehicleData& aData) {
    // The model child is already there, so building again would double the parts.
    if (GenericFunctionsScript::FindChildSimple(aPlaceholder, aData.prefab)) return true;
    GameObject* made = Loader::Instantiate("Vehicles/" + aData.prefab + "_Prefab");
    if (!made) return false;
    // A copy, because SetParent takes parts out of the template's own child list during the loop.
    std::vector<Transform*> parts = made->transform()->children();
    for (Transform* part : parts) part->SetParent(aPlaceholder->transform(), false);
    World::DestroyImmediate(made);
    return true;
}

}  // namespace

void VehicleManager::AddVehiclesFromChildren(GameObject* aParent, CONTROLLER aController,
                                             bool aCreateMapIcon) {
    const GameData* game = Scripts::gameData();
    if (!aParent || (game && !game->createVehicles)) return;
    // With AIController off the vehicles get empty seats, and Empty also becomes the
    // createdController that SetVehiclesActive later gives back.
    const CONTROLLER seat = (!game || game->AIController) ? aController : CONTROLLER::Empty;
    // A copy again: Vehicle::Initialize may move a child that isn't dynamic under whatever stands
    // below it, which would upset a walk over the live list.
    const std::vector<Transform*> children = aParent->transform()->children();
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        GameObject* child = (*it)->gameObject();
        const std::string& name = child->name();
        // A name no longer than the suffix names no kind.
        if (name.size() <= kSuffixLength) continue;
        // The ending is cut by length and its text isn't compared; the lookup below is what
        // rejects names that are no kind. It also keeps BindVehicle from being asked for a missing
        // entry.
        const std::string kind = name.substr(0, name.size() - kSuffixLength);
        if (std::find(availableVehicles.begin(), availableVehicles.end(), kind) == availableVehicles.end())
            continue;
        const VehicleData data = BindVehicle(kind);
        if (!BuildInto(child, data)) {
            Log::Error("[VehicleManager] \"" + kind + "\" of " + std::string(Data::kSharedFile) + ": " +
                       std::string(kSection) + ": key \"prefab\": no template \"Vehicles/" + data.prefab +
                       "_Prefab\"");
            continue;
        }
        const SpawnData spawn = SpawnerManager::GetExistingSpawnData(aParent, child);
        Make(child, kind, data, seat, spawn, aCreateMapIcon);
    }
}

// Prefers the vehicle whose footprint the position lies in, but tests just the nearest one for
// that. Failing this it returns the nearest in view, or null if none is. Squared distances give
// the same order without a root.
GameObject* VehicleManager::GetClosestVehicle(const Vec3& aPosition) {
    GameObject* closest = nullptr;
    float best = std::numeric_limits<float>::max();
    for (const Ref<GameObject>& ref : vehicles) {
        GameObject* v = ref.get();
        if (!v) continue;
        const Vec3 d = v->transform()->position() - aPosition;
        const float sq = glm::dot(d, d);
        // The later of equal distances wins.
        if (sq <= best) {
            best = sq;
            closest = v;
        }
    }
    if (closest) {
        // The first child is measured in place of the root, so its position is the centre of the
        // footprint test.
        Transform* first = closest->transform()->GetChild(0);
        if (first && IsInBounds(first->gameObject(), aPosition)) return closest;
    }
    GameObject* inView = nullptr;
    best = std::numeric_limits<float>::max();
    for (const Ref<GameObject>& ref : vehicles) {
        GameObject* v = ref.get();
        if (!v || !GameObjectHelper::IsInView(v)) continue;
        const Vec3 d = v->transform()->position() - aPosition;
        const float sq = glm::dot(d, d);
        if (sq <= best) {
            best = sq;
            inView = v;
        }
    }
    return inView;
}

// Height is ignored, so a position on the roof counts as inside. The half sizes are along the
// world's axes: with 1 in x and 2 in z, an offset of (0.9, 1.9) is inside and (1.0, 0) is not. A
// vehicle standing askew gets a wider footprint than its own shape, and one without meshes has
// none.
bool VehicleManager::IsInBounds(GameObject* anObject, const Vec3& aPosition) {
    if (!anObject) return false;
    const Vec3 e = VehicleBounds::Extents(anObject);
    const Vec3 p = anObject->transform()->position();
    return std::abs(aPosition.x - p.x) < e.x && std::abs(aPosition.z - p.z) < e.z;
}

void VehicleManager::RemoveVehicle(GameObject* anObject) {
    if (!anObject) return;
    // Sweeps out references that have gone empty along with the one asked for. vehicleCounter
    // isn't lowered, so it counts vehicles made, not those left.
    std::erase_if(vehicles, [&](const Ref<GameObject>& r) { return !r || r.get() == anObject; });
    kx::Destroy(anObject);
}

void VehicleManager::SetVehiclesActive(bool aState) {
    for (const Ref<GameObject>& ref : vehicles) {
        GameObject* object = ref.get();
        Vehicle* v = object ? object->GetComponent<Vehicle>() : nullptr;
        if (!v) continue;
        // A driven vehicle keeps its user seat and its active state whatever aState says, so
        // switching the others off doesn't take the controls from the driver.
        if (v->vehicleInUseData.inUse) {
            v->AddController(CONTROLLER::User);
        } else {
            v->SetVehicleActive(aState);
            v->AddController(aState ? v->createdController : CONTROLLER::Empty);
        }
    }
}

// Gives the name of the component's class, not the data entry, so road vehicles made here all
// answer "Car".
std::string VehicleManager::VehicleType(GameObject* aVehicle) {
    const Vehicle* v = aVehicle ? aVehicle->GetComponent<Vehicle>() : nullptr;
    return v ? std::string(v->className()) : std::string("Vehicle");
}

bool VehicleManager::EnterVehicle(GameObject* aVehicle, GameObject* aDriver) {
    Vehicle* v = aVehicle ? aVehicle->GetComponent<Vehicle>() : nullptr;
    // A wreck or an occupied vehicle refuses before anything about the driver or the camera has
    // changed.
    if (!v || v->vehicleData.destroyed || v->vehicleInUseData.inUse) return false;
    // The press that got him out is the same one the hero sees again this frame.
    if (v->exitFrame == Time::frameCount()) return false;
    return v->EnterVehicle(CONTROLLER::User, aDriver);
}

void VehicleManager::BuildVehicle(int aIndex, const SpawnData& aSpawnData) {
    if (aIndex < 0 || aIndex >= int(generatorVehicles.size())) return;
    // Kinds not in this data are skipped quietly: the number keys offer what exists.
    const std::string& kind = generatorVehicles[size_t(aIndex)];
    if (std::find(availableVehicles.begin(), availableVehicles.end(), kind) == availableVehicles.end()) {
        Log::Warning("[VehicleManager] \"" + kind + "\" is not in " + std::string(Data::kSharedFile) + ": " +
                     std::string(kSection) + "; nothing is built");
        return;
    }
    // Activated at once, because vehicleActive starts false and Update would otherwise keep the
    // seat disabled and skip the kind's hook. The seat stays empty until someone enters.
    if (Vehicle* v = AddVehicle(kind, CONTROLLER::Empty, aSpawnData)) v->SetVehicleActive(true);
}

}  // namespace kx
