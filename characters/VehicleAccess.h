#pragma once
// How the hero reaches vehicles: the nearest one, its class, getting in, and building one. The
// vehicle registry provides it for its level (Scripts::vehicles()); without one no vehicle is ever
// in reach.
#include <string>

#include "missions/SpawnData.h"
#include "platform/GameObject.h"
#include "platform/Math.h"

namespace kx {

class VehicleAccess {
public:
    virtual ~VehicleAccess() = default;
    virtual GameObject* GetClosestVehicle(const Vec3& aPosition) = 0;
    // The class name of the vehicle's Vehicle component ("Car").
    virtual std::string VehicleType(GameObject* aVehicle) = 0;
    // The user takes the seat; false when the vehicle refuses.
    virtual bool EnterVehicle(GameObject* aVehicle, GameObject* aDriver) = 0;
    // Vehicle aIndex of the generator list, empty-seated and switched on where aSpawnData says.
    virtual void BuildVehicle(int aIndex, const SpawnData& aSpawnData) = 0;
};

}  // namespace kx
