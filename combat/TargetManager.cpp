/*
 * Measures the player's position against an object, using his vehicle while he drives; without a
 * hero or an object the defaults stay.
 */
#include "combat/TargetManager.h"

#include "characters/Korvex.h"
#include "core/Scripts.h"

namespace kx {

TargetData TargetManager::GetTargetData(const GameObject* anObject) {
    TargetData data;
    Korvex* hero = Scripts::korvex();
    if (!hero || !anObject) return data;
    data.target = true;
    GameObject* player = hero->gameObject();
    if (hero->vehicleData.isInVehicle)
        if (GameObject* vehicle = hero->vehicleData.vehicle.get()) player = vehicle;
    data.gameObject = player;
    data.position = player->transform()->position();
    const Vec3 there = anObject->transform()->position();
    data.distance = Math::Distance(data.position, there);
    // Compares both at the object's height: 3 m across and 4 m up give 3 here, but 5 for distance.
    data.distanceLeveled = Math::Distance(Vec3(data.position.x, there.y, data.position.z), there);
    data.verticalOffset = there.y - data.position.y;
    return data;
}

}  // namespace kx
