#pragma once
// The vehicle registry of a level (Scripts::vehicleManager(), and as the hero sees it
// Scripts::vehicles()): makes vehicles by kind from the shared-data section "Vehicles", keeps the
// live ones, answers which one the hero stands by, and swaps seats for the whole mission.
#include <string>
#include <string_view>
#include <vector>

#include "characters/VehicleAccess.h"
#include "missions/SpawnData.h"
#include "platform/GameObject.h"
#include "vehicles/VehicleData.h"

namespace kx {

class Vehicle;

class VehicleManager : public VehicleAccess {
public:
    using TYPES = VEHICLE_TYPES;
    using CONTROLLER = VEHICLE_CONTROLLER;
    static constexpr std::string_view kSection = "Vehicles";
    static constexpr std::string_view kHolderName = "Vehicles";
    static constexpr size_t kSuffixLength = 7;  // "_Prefab"

    int vehicleCounter = 0;
    std::vector<Ref<GameObject>> vehicles;  // the live ones, in the order they came
    Ref<GameObject> vehicleHolder;
    int vehicleLayer = 15;
    std::vector<std::string> availableVehicles;  // the keys of "Vehicles"
    // What the hero's number keys build, in key order.
    std::vector<std::string> generatorVehicles = {"F22",
                                                  "TrafficSportsCar",
                                                  "TrafficSchoolBus",
                                                  "TrafficTruckGasTrailer",
                                                  "Turret",
                                                  "MissileTurret",
                                                  "Tank",
                                                  "MammothTank",
                                                  "Helicopter",
                                                  "Apache"};

    void Initialize();
    void Reset() { vehicles.clear(); }
    // A new vehicle of kind aType under the holder. DataError when "Vehicles" has no such entry;
    // nullptr (logged) when its template is missing.
    Vehicle* AddVehicle(std::string_view aType, CONTROLLER aController, const SpawnData& aSpawnData,
                        bool aCreateMapIcon = true);
    // The direct children of aParent named kind + "_Prefab" become vehicles where they stand; a
    // child that is only a placeholder gets the kind's template built into it. Children of kinds
    // not in "Vehicles" are skipped.
    void AddVehiclesFromChildren(GameObject* aParent, CONTROLLER aController, bool aCreateMapIcon = true);
    GameObject* GetClosestVehicle(const Vec3& aPosition) override;
    // Inside the horizontal footprint (renderer bounds) of anObject.
    static bool IsInBounds(GameObject* anObject, const Vec3& aPosition);
    void RemoveVehicle(GameObject* anObject);
    // Mission input on or off: unoccupied vehicles get the seat they were created with (on) or the
    // empty one (off); an occupied one keeps its user.
    void SetVehiclesActive(bool aState);

    std::string VehicleType(GameObject* aVehicle) override;
    bool EnterVehicle(GameObject* aVehicle, GameObject* aDriver) override;
    void BuildVehicle(int aIndex, const SpawnData& aSpawnData) override;

    // The record of a kind (DataError naming file, section and kind).
    static VehicleData BindVehicle(std::string_view aType);
    // The component class a kind gets: its own name when such a vehicle class exists, else the
    // class of its type ("Car" for every road vehicle).
    static std::string ClassFor(std::string_view aType, const VehicleData& aData);

private:
    GameObject* Holder();
    Vehicle* Make(GameObject* anObject, std::string_view aType, const VehicleData& aData,
                  CONTROLLER aController, const SpawnData& aSpawnData, bool aCreateMapIcon);
};

}  // namespace kx
