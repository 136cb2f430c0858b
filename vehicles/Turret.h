#pragma once
// The fixed emplacements: Turret, a twin machine gun, and MissileTurret, a twin missile launcher.
// Their bodies are frozen in place; the hero can man them, or they defend themselves.
#include "vehicles/TurretData.h"
#include "vehicles/Vehicle.h"

namespace kx {

class TurretBase : public Vehicle {
public:
    virtual TurretData& gun() = 0;
    void ExitVehicleSpecific() override;

protected:
    // Finds "<prefab>/<prefab>Turret/<prefab><guns>" and its two mouths, freezes the body.
    void SetUp(const std::string& guns);
};

class Turret : public TurretBase {
public:
    TurretData turretData;
    TurretData& gun() override { return turretData; }
    void InitializeSpecific() override { SetUp("Guns"); }
};

class MissileTurret : public TurretBase {
public:
    MissileTurretData missileTurretData;
    TurretData& gun() override { return missileTurretData; }
    void InitializeSpecific() override { SetUp("Pods"); }
};

}  // namespace kx
