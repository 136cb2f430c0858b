#pragma once
// The tanks: a hull on the hover-wheel model (each wheel a spring-damper ray, driving forces scaled
// by the share of wheels down), a turret that turns freely and a barrel that points at the aim.
// Tank has one cannon; MammothTank twin cannons and twin grenade launchers on one turret. Tanks
// never park: after the driver leaves they roll out under drag and grip.
#include <string>
#include <vector>

#include "platform/render/Material.h"
#include "vehicles/HoverDrive.h"
#include "vehicles/TankData.h"
#include "vehicles/Vehicle.h"

namespace kx {

class TankChassis : public Vehicle {
public:
    static constexpr uint32_t kGroundMask = 8193;  // layers 0 and 13: ground and buildings

    TankCarData tankCarData;
    bool frozen = false;  // never set: a tank does not park
    bool hovering = false;
    std::vector<Ref<GameObject>> wheelList;
    std::vector<float> wheelRadiusList;
    std::vector<Vec3> wheelLocalList;  // rest positions in the root's space
    std::vector<float> wheelOffsetList;
    std::vector<bool> wheelOnGroundArray;
    Ref<GameObject> tankTrackLeft, tankTrackRight;
    MaterialRef trackLeft, trackRight;  // this tank's own copies
    float trackSpeedMultiplier = 0.03f;
    float trackSpeedMultiplier2 = 0.3f;
    Vec3 bodyDownVector{0, -1, 0}, bodyUpVector{0, 1, 0};
    Vec3 centerCom{0.0f}, com{0.0f};
    float upsideDownTimer = 0.0f;
    uint32_t layerMask = kGroundMask;

    // The gun record of the kind (the mammoth tank's extends it).
    virtual TankData& gun() = 0;

    void FixedUpdateSpecific() override;
    void UpdateSpecific() override;
    void ExitVehicleSpecific() override;
    void ResetTank();

protected:
    // Set-up shared by both kinds, after the gun record and parts are found.
    void SetUpChassis(const std::string& leftTrack, const std::string& rightTrack,
                      const std::string& trackMaterial, const std::string& drivingSound);

private:
    static constexpr float kSettleProbe = 3.0f;  // m above the root the first ground probe starts
    void SettleOnGround();
    bool settled_ = false;
};

class Tank : public TankChassis {
public:
    TankData tankData;
    TankData& gun() override { return tankData; }
    void InitializeSpecific() override;
};

class MammothTank : public TankChassis {
public:
    MammothTankData mammothTankData;
    MammothTank() {
        trackSpeedMultiplier = 0.01f;
        trackSpeedMultiplier2 = 0.1f;
    }
    TankData& gun() override { return mammothTankData; }
    void InitializeSpecific() override;
};

}  // namespace kx
