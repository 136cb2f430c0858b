#pragma once
// The player's hero. Each frame it turns the user's input into movement, jumps, weapon use and
// switching, the explosive, the power, gadgets, bullet time and vehicle entry; it keeps the aim ray
// from the active camera; it takes half damage and dies (or the pigeon saves it); it returns to
// its spawn point when it falls out of the world. Registered as Scripts::korvex().
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "characters/Character.h"
#include "characters/Gadget.h"
#include "characters/Power.h"
#include "combat/Explosive.h"
#include "combat/Weapon.h"
#include "platform/GameObject.h"

namespace kx {

class CameraScript;

struct CharacterVehicleData {
    bool isInVehicle = false;
    bool canEnterVehicle = false;  // a vehicle is within reach this frame
    float canEnterRange = 2.5f;    // metres
    Ref<GameObject> vehicle;       // the one in reach
    std::string name;              // its object name without "_Prefab"
    std::string type = "Vehicle";  // class of its Vehicle component; "Vehicle" when none
    Vec3 rayOrigin{0.0f}, rayDirection{0.0f};
    RaycastHit rayCastHit;
    uint32_t layerMask = 0xc000;  // layers 14 and 15
};

class Korvex : public Character {
public:
    static constexpr float kBulletTimeScale = 0.1f;
    static constexpr float kBulletTimeStep = 0.002f;  // physics step in bullet time, seconds
    static constexpr float kNormalStep = 0.02f;
    static constexpr float kBulletTimeMinToStart = 0.1f;  // reserve needed to start
    static constexpr float kBulletTimeEmpty = 0.01f;      // below this it ends
    static constexpr float kBulletTimeDrain = 0.25f;      // reserve per real second: 4 s in all
    static constexpr float kBulletTimeRefill = 0.1f;      // reserve per real second: 10 s to full
    static constexpr float kFallOutHeight = -25.0f;       // relocated at or below this y
    static constexpr float kAimReach = 500.0f;            // metres
    static constexpr float kAutoAimReach = 50.0f;
    static constexpr float kAutoAimAngle = 2.0f;      // degrees
    static constexpr float kBuildMinDistance = 4.0f;  // from the muzzle, metres
    static constexpr float kVehicleRayReach = 50.0f;

    CharacterVehicleData vehicleData;
    int amountOfWeapons = 0;
    WeaponSlots weapons;       // one per availableWeapons entry; "None" = empty
    Weapon* weapon = nullptr;  // the one in hand (a slot of weapons)
    std::unique_ptr<Explosive> explosive;
    std::unique_ptr<Power> power;
    std::vector<std::unique_ptr<Gadget>> gadgets;
    WEAPONS currentWeapon = WEAPONS::Magnum;
    std::vector<std::string> availableWeapons;
    EXPLOSIVES currentExplosive = EXPLOSIVES::Grenade, previousExplosive = EXPLOSIVES::Grenade;
    POWERS currentPower = POWERS::None, previousPower = POWERS::None;
    bool isInBulletTime = false;
    Ref<GameObject> cameraObject;
    Ref<CameraScript> cameraScript;
    Ref<GameObject> spine;
    Quat spineSourceRotation = Math::Identity;
    Ref<GameObject> jumpSmoke;
    Ref<GameObject> landSmoke;

    void InitializeSpecific() override;
    void Update() override;
    void LateUpdate() override;
    void OnEnable() override;

    // ---- inventory (KorvexInventory.cpp) ----
    void AddWeapon(WEAPONS aWeapon);
    void RemoveWeapon(WEAPONS aWeapon);
    void NextWeapon();
    void PreviousWeapon();
    void CountWeapons();
    void AddGadget(GADGETS aGadget);
    // The weapon of a class; a kind whose class is not built yet holds its slot as a stand-in.
    std::unique_ptr<Weapon> MakeWeapon(std::string_view aName);
    int SlotOf(WEAPONS aWeapon) const;

    // ---- life (KorvexLife.cpp) ----
    void EnterBulletTime();
    void ExitBulletTime();
    bool Damage(ProjectileData& aProjectileData, const HitData& aHitData) override;
    void Kill(ProjectileData& aProjectileData, const HitData& aHitData);
    void Respawn();
    void Relocate();
    void ChangeSkin(std::string_view skinName);
    void ChangeMaterials(std::string_view skinName);
    void PlaySFX(std::string_view aSoundEffect) override;
    void UpdateVehicleData();

private:
    void BuildExplosive();
    void BuildPower();
    void UpdateBulletTime();
    void AutoAim();
    void CastAimRay();
    void TryEnterVehicle();
    static void PlayParticles(GameObject* holder);
    static void Sound(std::string_view name);
    Quat spineBase_ = Math::Identity;     // the spine's pose before the look tilt
    Quat spineWritten_ = Math::Identity;  // what the tilt wrote last frame
    bool spineTilted_ = false;
};

}  // namespace kx
