/*
 * Runs one weapon from its data entry to its shots. Initialize stores the owner, then ReadEntry
 * fills the values and BuildModel finds or loads the gun; a DataError from either leaves
 * initialized false, and Update then refuses to fire. Update follows the muzzle, counts rof down
 * and, when it runs out, sets the direction that FireWeapon spreads into pellets for the
 * ProjectileManager. Destroy drops a loaded gun into the world as a loose body.
 */
#include "combat/Weapon.h"

#include "characters/CharacterData.h"
#include "combat/CombatData.h"
#include "combat/HitData.h"
#include "combat/ProjectileManager.h"
#include "combat/WeaponManager.h"
#include "core/DataError.h"
#include "core/GameLayers.h"
#include "core/GenericFunctionsScript.h"
#include "core/KeyReader.h"
#include "core/Loader.h"
#include "core/Scripts.h"
#include "platform/Collider.h"
#include "platform/Log.h"
#include "platform/Random.h"
#include "platform/Rigidbody.h"
#include "platform/Storage.h"
#include "platform/Time.h"
#include "platform/animation/Animator.h"
#include "platform/render/ParticleSystem.h"
#include "presentation/CameraData.h"
#include "presentation/CameraManager.h"

namespace kx {

namespace {

// Offset and angles of a gun in the hand, matched by the gun object's name in BuildModel. Guns not
// listed sit at the hand's origin without a turn.
struct GunPose {
    std::string_view name;
    Vec3 position;
    Vec3 euler;
};
constexpr GunPose kGunPoses[] = {
    {"Magnum_Prefab", {0.037f, 0.043f, 0.024f}, {-1.045f, -71.588f, -83.831f}},
    {"Rpg_Prefab", {0.062f, 0.034f, 0.019f}, {-1.092f, -77.903f, -93.177f}},
    {"AK47_Prefab", {-0.015f, 0.074f, -0.03f}, {14.98f, -89.396f, -107.423f}},
    {"Remington_Prefab", {0.052f, 0.041f, -0.031f}, {19.166f, -100.87f, -107.343f}},
};

std::vector<Ref<ParticleSystem>> Emitters(GameObject* effect) {
    std::vector<Ref<ParticleSystem>> out;
    if (!effect) return out;
    for (ParticleSystem* p : effect->GetComponentsInChildren<ParticleSystem>(true)) out.emplace_back(p);
    return out;
}

GameObject* AttachEffect(const std::string& path, GameObject* point) {
    GameObject* effect = Loader::Instantiate(path, point->transform());
    if (!effect) return nullptr;
    effect->transform()->SetLocalPosition(Vec3(0.0f));
    effect->transform()->SetLocalRotation(Math::Identity);
    return effect;
}

}  // namespace

// Judged by the owner's layer, so parent must be set before ReadEntry asks.
bool Weapon::IsHero() const {
    const GameObject* owner = parent.get();
    return owner && owner->layer() == GameLayers::Korvex;
}

// Only the first failure is logged, but the text of the latest is kept; a failure that has been
// recorded also stops Update from reporting a lost muzzle again.
void Weapon::Fail(std::string aReason) {
    failure = std::move(aReason);
    if (!failureLogged_) Log::Error("[Weapon] " + failure);
    failureLogged_ = true;
}

void Weapon::SetAnimatorBool(std::string_view aName, bool aValue) {
    // Figures without a controller have no parameters to set, so the call is dropped.
    if (Animator* anim = animator.get(); anim && anim->controllerData()) anim->SetBool(aName, aValue);
}

void Weapon::Initialize(CharacterData& aCharacterData, GameObject* anOwner, Animator* anAnimator) {
    owner_ = anOwner;
    parent = anOwner;
    animator = anAnimator;
    ownerAI = aCharacterData.AI;
    ownerPrefab = aCharacterData.prefab;
    ownerWeapon = aCharacterData.weapon;
    if (anOwner) bulletOrigin = anOwner->transform()->position();
    // The empty slot stays empty.
    if (ClassRegistry::NameOf(*this).empty() || ClassRegistry::NameOf(*this) == "Weapon") return;
    // The class name is the key of the data entry, except for "EnemyWeapon", which stands for
    // whatever weapon its owner's data names.
    type = std::string(ClassRegistry::NameOf(*this));
    if (type == "EnemyWeapon") type = ownerWeapon;
    try {
        // The order matters: BuildModel needs the prefab, searchModel and effect names that
        // ReadEntry sets.
        ReadEntry();
        BuildModel();
    } catch (const DataError& error) {
        Fail(error.what());
        return;
    }
    // The hero's and other non-AI weapons show at once. The initialized flag is still false here,
    // so SetWeaponActive reaches the animator because weaponModel is set.
    if (!ownerAI) SetWeaponActive(true);
    InitializeSpecific();
    initialized = true;
}

void Weapon::ReadEntry() {
    weaponData = combat::RequireEntry(kSection, type);
    const Dictionary& e = *weaponData;
    const std::string context = combat::Context(kSection, type);
    prefab = ReadString(e, "Prefab", context);
    // "ModelAvailable" means the gun is already part of the owner's figure. Its name is then built
    // from the owner: "EnemyJuggernaut" gives "EnemyJuggernautWeapon", which BuildModel looks for
    // under the hand.
    const bool modelAvailable = prefab == "ModelAvailable";
    if (modelAvailable) {
        prefab = ownerPrefab + "Weapon";
        searchModel = true;
    }
    rof = sourceRof = ReadFloat(e, "Rof", context);
    projectile = ReadString(e, "Projectile", context);
    amount = ReadInt(e, "Amount", context);
    const bool hasBurst = e.contains("Burst");
    const bool hasBurstRof = e.contains("BurstRof");
    if (hasBurst) burst = ReadInt(e, "Burst", context);
    accuracy = ReadFloat(e, "Accuracy", context);
    recoil = ReadFloat(e, "Recoil", context);
    shake = ReadFloat(e, "Shake", context);
    ammo = ReadInt(e, "Ammo", context);
    // Either the shop item or the entry's own flag is enough.
    unlimitedAmmo = combat::IsBought("ShopItem2") || ReadBool(e, "UnlimitedAmmo", context);
    muzzleFlash = ReadString(e, "MuzzleFlash", context);
    shell = ReadString(e, "Shell", context);
    sound = ReadString(e, "Sound", context);
    // The hero's weapons but the heavy pistol take their upgrades from the weapon store.
    if (IsHero() && prefab != "Magnum") {
        const KeyValueStore& store = KeyValueStore::Instance();
        // The stored values replace those of the entry. Each reads as 0 when nothing was stored,
        // and with 0 ammo Update does not fire.
        ammo = store.GetInt(prefab + "ammo", 0);
        accuracy = store.GetFloat(prefab + "accuracy", 0.0f);
        rof = store.GetFloat(prefab + "rof", 0.0f);
    }
    // Taken again, because the store may have replaced rof since the first copy. A weapon without
    // "BurstRof" falls back to this final rof, which is why burstRof is read last.
    sourceRof = rof;
    sourceBurst = burst;
    burstRof = hasBurstRof ? ReadFloat(e, "BurstRof", context) : rof;
    // Changed only after the entry has been read under the old key; from here on type serves as
    // the animator's parameter and in messages.
    if (prefab == "Magnum") type = "DesertEagle";
}

void Weapon::BuildModel() {
    camera = combat::ActiveCamera();
    GameObject* owner = parent.get();
    // Two of the owners hold their weapon in the left hand.
    const std::string handName =
        ownerPrefab +
        ((ownerPrefab == "EnemyJuggernaut" || ownerPrefab == "EnemyBigBoss") ? " L Hand" : " R Hand");
    GameObject* hand = owner ? GenericFunctionsScript::FindChild(owner, handName) : nullptr;
    GameObject* gun = nullptr;
    if (searchModel) {
        gun = hand ? GenericFunctionsScript::FindChild(hand, prefab) : nullptr;
    } else {
        gun = Loader::Instantiate("Weapons/" + prefab + "_Prefab");
        if (!gun)
            throw DataError(combat::Context(kSection, type) + ": key \"Prefab\": no template \"Weapons/" +
                            prefab + "_Prefab\"");
    }
    // Stored before the muzzle check can throw, so a weapon that fails there still has its model
    // for SetWeaponActive and Destroy.
    weaponModel = gun;
    GameObject* muzzle = gun ? GenericFunctionsScript::FindChild(gun, prefab + "Fire1_Dummy") : nullptr;
    // Without a muzzle point there is nowhere to fire from, so this is an error, while a missing
    // shell point below only turns the casings off. A gun not found on the figure ends here too.
    if (!muzzle) {
        muzzleFlashAvailable = false;
        throw DataError(combat::Context(kSection, type) + ": key \"Prefab\": the gun \"" + prefab +
                        "\" has no muzzle point \"" + prefab + "Fire1_Dummy\"");
    }
    muzzleObject = muzzle;
    if (GameObject* flash = AttachEffect("Effects/" + muzzleFlash + "MuzzleFlash_Prefab", muzzle))
        muzzleFlashEmitters = Emitters(flash);
    GameObject* shellPoint = GenericFunctionsScript::FindChild(gun, prefab + "Shell1_Dummy");
    if (!shellPoint || shell == "None") {
        shellAvailable = false;
    } else {
        shellObject = shellPoint;
        if (GameObject* shells = AttachEffect("Effects/" + shell + "Shell_Prefab", shellPoint))
            shellEmitters = Emitters(shells);
    }
    if (!searchModel) {
        // Without a hand (a figure without one) the gun rides at the owner's chest.
        if (hand) {
            gun->transform()->SetParent(hand->transform(), false);
            gun->transform()->SetLocalPosition(Vec3(0.0f));
            gun->transform()->SetLocalRotation(Math::Identity);
            // Overrides the zero pose just set for the guns that need one.
            for (const GunPose& pose : kGunPoses)
                if (gun->name() == pose.name) {
                    gun->transform()->SetLocalPosition(pose.position);
                    gun->transform()->SetLocalEulerAngles(pose.euler);
                }
        } else if (owner) {
            gun->transform()->SetParent(owner->transform(), false);
            gun->transform()->SetLocalPosition(Vec3(0.3f, 1.4f, 0.3f));
            gun->transform()->SetLocalRotation(Math::Identity);
        }
    }
    // The gun is a part of its owner: the router ignores hits on the hero's parts by their layer.
    if (gun && owner) gun->SetLayerRecursively(owner->layer());
    bulletOrigin = muzzle->transform()->position();
    bulletDirection = muzzle->transform()->forward();
}

void Weapon::SetWeaponActive(bool aState) {
    if (GameObject* gun = weaponModel.get()) gun->SetActive(aState);
    // An empty slot has no model, no failure and no set-up, so it leaves the animator alone.
    if (initialized || !failure.empty() || weaponModel) SetAnimatorBool(type, aState);
}

// Refills the ammo from the same source as ReadEntry: the entry, then the store for the hero's
// upgraded guns. With aFull the shot timer and the burst start afresh as well. An empty slot has
// no entry and is left as it is.
void Weapon::ResetWeapon(bool aFull) {
    if (!weaponData) return;
    const std::string context = combat::Context(kSection, type);
    try {
        ammo = ReadInt(*weaponData, "Ammo", context);
    } catch (const DataError& error) {
        Fail(error.what());
        return;
    }
    if (IsHero() && prefab != "Magnum") ammo = KeyValueStore::Instance().GetInt(prefab + "ammo", 0);
    if (aFull) {
        rof = sourceRof;
        burst = sourceBurst;
        burstFire = false;
    }
}

bool Weapon::Update(bool aFire, const HitData& aHitData) {
    if (!initialized) {
        // The empty slot, or a set-up that failed (logged once when it did).
        return false;
    }
    GameObject* muzzle = muzzleObject.get();
    if (!muzzle) {
        if (failure.empty()) Fail(combat::Context(kSection, type) + ": the gun's muzzle point is gone");
        return false;
    }
    // Read anew each frame, since the muzzle moves with the hand.
    bulletOrigin = muzzle->transform()->position();
    bulletDirection = muzzle->transform()->forward();
    // A burst once begun goes on after the trigger is let go, until its count or the ammo runs
    // out.
    if ((!aFire && !burstFire) || ammo <= 0) {
        SetAnimatorBool("Fire1", false);
        // Clearing the timer lets the next pull of the trigger fire at once; AI weapons keep what
        // is left of their wait.
        if (!ownerAI) rof = 0.0f;
        return false;
    }
    rofTime = Time::deltaTime();
    const WeaponManager* manager = Scripts::weapons();
    // Rapid fire makes time run four times as fast for the timer: a wait of 0.4 s passes in 0.1 s.
    if (manager && manager->rapidFire && !ownerAI) rofTime *= 4.0f;
    rof -= rofTime;
    if (rof > 0.0f) return false;

    GameObject* cam = camera.get();
    // The camera found at set-up may be gone by now, so the active one is asked for again.
    if (!cam) cam = combat::ActiveCamera();
    const Vec3 camForward = cam ? cam->transform()->forward() : bulletDirection;
    // Aims from the muzzle to the point hit, so the shot meets the aimed point although the gun
    // sits beside the camera's line.
    if (aHitData.result)
        direction = combat::Normalized(aHitData.position - bulletOrigin, camForward);
    else
        direction = camForward;
    if (!ownerAI) {
        const CameraManager* cameras = Scripts::cameras();
        if (cameras && cameras->activeCameraData && cameras->activeCameraData->settings == "KorvexReverse")
            direction = -muzzle->transform()->right();
    }
    SetAnimatorBool("Fire1", true);
    // Restarts the current state of layer 1 from its beginning, so each shot of a series shows its
    // own recoil instead of one long pose.
    if (Animator* anim = animator.get(); anim && anim->controllerData() && anim->layerCount() > 1) {
        const std::string_view state = anim->GetCurrentStateName(1);
        if (!state.empty()) anim->Play(state, 1, 0.0f);
    }
    UpdateEffects();
    FireWeapon(aHitData);
    // With a burst of 3, a BurstRof of 0.1 and a Rof of 1, three shots leave 0.1 s apart and the
    // next burst waits 1 s. A burst of 1 ends at once and always waits the full Rof.
    burstFire = true;
    burst -= 1;
    if (burst <= 0) {
        burstFire = false;
        burst = sourceBurst;
        rof = sourceRof;
    } else {
        rof = burstRof;
    }
    return true;
}

void Weapon::FireWeapon(const HitData& aHitData) {
    // Turns accuracy into a share of accuracyAngle: 0.9 allows a tenth of it either way, and 1 or
    // more allows none. The lower clamp keeps the share at 0.99 or less.
    const float spread = std::max(0.0f, 1.0f - std::max(0.01f, accuracy));
    int pellets = amount;
    // A nearly empty gun fires fewer pellets: with an Amount of 8 and 3 rounds left, 3 leave the
    // barrel.
    if (ammo < amount && !unlimitedAmmo) pellets = ammo;
    ProjectileManager* projectiles = Scripts::projectiles();
    for (int i = 0; i < pellets; ++i) {
        const float angle = spread * Random::Range(-accuracyAngle, accuracyAngle);
        const Vec3 axis = Random::OnUnitSphere();
        // The axis is random as well, so the pellets scatter all around the line of fire and not
        // just in one plane.
        const Vec3 pellet = Math::AngleAxis(angle, axis) * direction;
        if (projectiles)
            projectiles->AddProjectile(projectile, bulletOrigin, pellet, aHitData, aHitData.gameObject.get());
    }
    // One round is taken per shot, however many pellets it held.
    if (!unlimitedAmmo) ammo -= 1;
    combat::PlaySound("Weapons", sound, muzzleObject.get(), "Weapon");
}

void Weapon::UpdateEffects() {
    if (muzzleFlashAvailable)
        for (const Ref<ParticleSystem>& p : muzzleFlashEmitters)
            if (p) p->Play();
    // One casing per shot, while the flash plays its whole effect.
    if (shellAvailable)
        for (const Ref<ParticleSystem>& p : shellEmitters)
            if (p) p->Emit(1);
    // Only weapons not held by an AI shake the view.
    if (!ownerAI && shake > 0.0f) combat::ShakeCamera(shake);
}

void Weapon::Destroy() {
    SetAnimatorBool("Fire1", false);
    if (!ownerAI && initialized) SetAnimatorBool(type, false);
    GameObject* gun = weaponModel.get();
    // A gun that belongs to the figure stays with it; only a loaded one is dropped.
    if (!gun || searchModel) return;
    // Detached with its place in the world kept, so the gun falls from the hand. It is switched on
    // because a weapon put away may be hidden.
    gun->transform()->SetParent(nullptr, true);
    gun->SetActive(true);
    if (!gun->GetComponent<BoxCollider>()) {
        BoxCollider* box = gun->AddComponent<BoxCollider>();
        box->SetSize(Vec3(0.1f, 0.15f, 0.4f));
    }
    Rigidbody* body = gun->GetComponent<Rigidbody>();
    if (!body) body = gun->AddComponent<Rigidbody>();
    // Thrown forward, and to the camera's right when there is a camera.
    body->AddForce(gun->transform()->forward() * 500.0f);
    GameObject* cam = camera.get();
    if (cam) body->AddForce(cam->transform()->right() * 150.0f);
    kx::Destroy(gun, 3.0f);
    // Forgetting the model makes a second Destroy leave the falling gun alone.
    weaponModel = nullptr;
}

}  // namespace kx
