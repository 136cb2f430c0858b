// The hero's set-up and frame.
#include "characters/Korvex.h"

#include <algorithm>

#include "characters/CharacterAutoInput.h"
#include "characters/CharacterManager.h"
#include "characters/CharacterUserInput.h"
#include "characters/VehicleAccess.h"
#include "combat/WeaponManager.h"
#include "core/Data.h"
#include "core/DataError.h"
#include "core/GameData.h"
#include "core/GameLayers.h"
#include "core/GenericFunctionsScript.h"
#include "core/Loader.h"
#include "core/Scripts.h"
#include "platform/GameObject.h"
#include "platform/Time.h"
#include "platform/render/ParticleSystem.h"
#include "presentation/AudioManager.h"
#include "presentation/CameraData.h"
#include "presentation/CameraManager.h"
#include "presentation/CameraScript.h"

namespace kx {

namespace {

// The member of a named enumeration, or a DataError naming the hero's entry and key.
template <class E>
E KindOf(std::string_view name, std::string_view key) {
    // The match is by name, so an unknown kind in the shared data stops the set-up with an error
    // instead of falling back to a default.
    if (const EnumItem* item = FindEnumItem(EnumNames<E>::items, name)) return static_cast<E>(item->value);
    throw DataError("[Korvex] " + std::string(Data::kSharedFile) + ": Characters/Korvex: key \"" +
                    std::string(key) + "\": \"" + std::string(name) + "\" is no such kind");
}

}  // namespace

void Korvex::InitializeSpecific() {
    vehicleData = CharacterVehicleData{};
    if (CameraManager* cameras = Scripts::cameras()) {
        cameraObject = cameras->activeCamera;
        cameraScript = cameras->activeCameraScript;
    }
    gameObject()->SetLayerRecursively(GameLayers::Korvex);
    layerMask = GameLayers::kAimMask;

    // The devices play the hero, or the autopilot does (--autoplay).
    const RunState* run = Scripts::runState();
    CharacterInputController* input =
        run && run->autoplay
            ? static_cast<CharacterInputController*>(gameObject()->AddComponent<CharacterAutoInput>())
            : gameObject()->AddComponent<CharacterUserInput>();
    controller = input;
    input->Initialize();
    input->SetEnabled(false);

    // The kinds the weapon registry allows this mission; every kind when it was not set up.
    availableWeapons.clear();
    if (const WeaponManager* registry = Scripts::weapons()) availableWeapons = registry->availableWeapons;
    if (availableWeapons.empty())
        for (const EnumItem& item : EnumNames<WEAPONS>::items) availableWeapons.emplace_back(item.name);
    weapons.clear();
    // weapons runs parallel to availableWeapons: slot i holds the kind named by entry i. Each slot
    // starts as a bare Weapon that never went through Initialize and counts as empty, so the
    // inventory code can dereference a slot without a null check.
    for (size_t i = 0; i < availableWeapons.size(); ++i) weapons.push_back(std::make_unique<Weapon>());
    currentWeapon = KindOf<WEAPONS>(characterData.weapon, "weapon");
    const int slot = SlotOf(currentWeapon);
    weapons[slot] = MakeWeapon(characterData.weapon);
    // weapon only points into the slot, which owns the object. Whenever the slot in hand gets a
    // new object, this pointer has to be set again.
    weapon = weapons[slot].get();
    CountWeapons();

    currentExplosive = KindOf<EXPLOSIVES>(characterData.explosive, "explosive");
    BuildExplosive();
    gadgets.clear();
    currentPower = KindOf<POWERS>(characterData.power, "power");
    BuildPower();

    if (GameObject* found = GenericFunctionsScript::FindChild(gameObject(), type + " Spine1")) {
        spine = found;
        // Kept in world space before the look tilt first touches the spine; Kill puts the spine
        // back to it.
        spineSourceRotation = found->transform()->rotation();
    }
    transform()->Rotate(Math::Up, -90.0f, Space::World);

    if (GameObject* smoke = Loader::Instantiate("Effects/JumpSmoke_Prefab", transform())) jumpSmoke = smoke;
    // The land smoke hangs under the shared Effects object, made here if the scene has none, so it
    // stays where he landed; the jump smoke above is his child and moves with him.
    GameObject* effects = GameObject::Find("Effects");
    if (!effects) effects = GameObject::Create("Effects");
    if (GameObject* smoke = Loader::Instantiate("Effects/LandSmoke_Prefab", effects->transform()))
        landSmoke = smoke;

    // Registered last, once the weapon, explosive and power exist, so whoever finds the hero
    // through the level finds him built. A DataError thrown above leaves this slot untouched.
    if (LevelSlots* level = Scripts::level()) level->korvex = this;
}

// Builds the object for currentExplosive by class name, so Grenade asks for "ExplosiveGrenade".
// The old one gets its Destroy call first, because assigning to the owning pointer frees it.
// Recording the kind in previousExplosive keeps Update from building it again next frame.
void Korvex::BuildExplosive() {
    if (explosive) explosive->Destroy();
    const std::string name =
        "Explosive" + std::string(EnumItemName(EnumNames<EXPLOSIVES>::items, int(currentExplosive)));
    explosive = ClassRegistry::Create<Explosive>(name);
    // The explosive kinds come with their own issue (docs/seams.md): a base one throws nothing.
    if (!explosive) explosive = std::make_unique<Explosive>();
    explosive->Initialize(gameObject());
    previousExplosive = currentExplosive;
}

void Korvex::BuildPower() {
    if (power) power->Destroy();
    const std::string name = "Power" + std::string(EnumItemName(EnumNames<POWERS>::items, int(currentPower)));
    power = ClassRegistry::Create<Power>(name);
    // Unlike an explosive, a power has no base class to stand in, so even None needs a registered
    // class, "PowerNone".
    if (!power) throw DataError("[Korvex] no power class \"" + name + "\"");
    power->Initialize(gameObject());
    previousPower = currentPower;
}

void Korvex::Sound(std::string_view name) {
    if (AudioManager* audio = Scripts::audio()) audio->PlaySFX(name);
}

void Korvex::PlayParticles(GameObject* holder) {
    if (!holder) return;
    for (ParticleSystem* p : holder->GetComponentsInChildren<ParticleSystem>(true)) p->Play();
}

// Runs one frame, in an order that counts. The weapon and the explosive run before CastAimRay and
// act on the hitData from before this frame's cast, while building and the object under the mouse
// use the new one. Relocate comes before UpdateVehicleData, so the vehicle search starts from
// where the hero ends up. Without input from BeginFrame none of this happens.
void Korvex::Update() {
    CharacterInputController* input = BeginFrame();
    if (!input) return;
    CharacterMotor* motor = characterMotor.get();

    motor->inputJump = input->jump;
    Animator* anim = animator.get();
    if (anim) anim->applyRootMotion = !motor->grounded;
    if (motor->grounded && input->jump) {
        Sound("Characters/Korvex/KorvexJump");
        PlayParticles(jumpSmoke.get());
    }
    if (anim) {
        anim->SetFloat("Horizontal", input->horAxis);
        anim->SetFloat("Vertical", input->verAxis);
        // The animator's "Jump" flag still holds last frame's state here, as it is rewritten only
        // below. Flag set and motor grounded therefore means he has just landed, and the sound and
        // smoke come once per landing.
        if (anim->GetBool("Jump") && motor->grounded) {
            Sound("Characters/Korvex/KorvexLand");
            if (GameObject* smoke = landSmoke.get()) {
                smoke->transform()->SetLocalPosition(transform()->position());
                PlayParticles(smoke);
            }
        }
        anim->SetBool("Jump", !motor->grounded);
        anim->SetBool("Fire3", input->dive);
    }

    if (input->previousPrimary) PreviousWeapon();
    if (input->nextPrimary) NextWeapon();
    if (characterData.autoAim && input->primaryFire && !vehicleData.isInVehicle) AutoAim();
    // A false result alone does not drop the weapon; its ammo must also be exactly 0. RemoveWeapon
    // frees the slot's object and repoints weapon, so no copy of the old pointer may be used after
    // this.
    if (weapon && !weapon->Update(input->primaryFire, hitData) && weapon->ammo == 0)
        RemoveWeapon(currentWeapon);

    UpdateBulletTime();

    // Clamped before the comparison, so an out-of-range value becomes the nearest kind and the
    // name lookup in BuildExplosive gets a valid one. It relies on the kinds being numbered from 0
    // without gaps.
    currentExplosive =
        EXPLOSIVES(std::clamp(int(currentExplosive), 0, int(std::size(EnumNames<EXPLOSIVES>::items)) - 1));
    if (currentExplosive != previousExplosive) BuildExplosive();
    explosive->Update(input->secondaryFire, hitData);

    currentPower = POWERS(std::clamp(int(currentPower), 0, int(std::size(EnumNames<POWERS>::items)) - 1));
    if (currentPower != previousPower) BuildPower();
    power->Update(input->powerOn);

    // Gadgets step after UpdateBulletTime, so one that works on characterData has the last word on
    // this frame's reserve.
    for (const auto& g : gadgets) g->Update();

    CastAimRay();

    // The distance counts from the muzzle, not the camera: a spot 3 m from the weapon is refused
    // however far back the camera stands.
    if (input->buildVehicle && hitData.result && hitData.distance >= kBuildMinDistance) {
        if (VehicleAccess* vehicles = Scripts::vehicles()) {
            SpawnData spawn;
            spawn.position = hitData.position;
            spawn.rotation = transform()->rotation();
            vehicles->BuildVehicle(input->selectedVehicle, spawn);
        }
    }
    if (GameData* game = Scripts::gameData()) game->currentObjectUnderMouse = hitData.gameObject;
    if (transform()->position().y <= kFallOutHeight) Relocate();
    UpdateVehicleData();
    if (input->use && vehicleData.canEnterVehicle) TryEnterVehicle();
}

void Korvex::UpdateBulletTime() {
    CharacterInputController& input = *controller;
    float& reserve = characterData.bulletTimeAsPercentage;
    // Starting needs more than 0.1 but running on needs only 0.01, so an emptied reserve cannot
    // flicker on and off. After running dry it takes about 0.9 real seconds of refill before
    // bullet time can start again.
    if (reserve > kBulletTimeMinToStart && input.bulletTime && !isInBulletTime && !vehicleData.isInVehicle)
        EnterBulletTime();
    // Only a running bullet time ends here: outside it the time scale belongs to others.
    if (isInBulletTime && (!input.bulletTime || reserve < kBulletTimeEmpty)) ExitBulletTime();
    // Unscaled time, because bullet time slows the scaled clock to a tenth and the reserve would
    // then last ten times as long.
    const float realSeconds = Time::unscaledDeltaTime();
    if (isInBulletTime) {
        reserve = std::max(0.0f, reserve - kBulletTimeDrain * realSeconds);
        if (CameraManager* cameras = Scripts::cameras(); cameras && cameras->activeCameraData)
            cameras->activeCameraData->shakeIntensity = 0.0f;
    } else {
        reserve = std::min(1.0f, reserve + kBulletTimeRefill * realSeconds);
    }
}

// Turns the hero, not the camera, about the vertical axis towards the enemy the manager picks.
// Target and view direction are both flattened to the camera's height, so a height difference adds
// nothing to the angle. An enemy straight above or below leaves no direction to normalise and is
// skipped.
void Korvex::AutoAim() {
    CharacterManager* characters = Scripts::characters();
    GameObject* cam = cameraObject.get();
    if (!characters || !cam) return;
    Character* e = characters->AutoAimEnemy(cam, kAutoAimReach, kAutoAimAngle);
    if (!e) return;
    const Transform& c = *cam->transform();
    const Vec3 ep = e->transform()->position();
    const Vec3 t(ep.x, c.position().y, ep.z);
    Vec3 f = c.forward();
    f.y = 0.0f;
    const Vec3 to = t - c.position();
    if (glm::length(f) < 1e-6f || glm::length(to) < 1e-6f) return;
    // Rounding can push the dot product of two unit vectors just past 1, where acos gives NaN; the
    // clamp prevents that.
    const float a =
        glm::degrees(std::acos(glm::clamp(glm::dot(glm::normalize(to), glm::normalize(f)), -1.0f, 1.0f)));
    // acos gives no side, so the sign comes from the enemy's x in camera space: negative x turns
    // the other way.
    const float sign = c.InverseTransformPoint(t).x < 0.0f ? -1.0f : 1.0f;
    if (a != 0.0f) transform()->Rotate(Math::Up, sign * a, Space::World);
}

void Korvex::CastAimRay() {
    const Vec3 muzzle = weapon ? weapon->bulletOrigin : transform()->position();
    const CameraManager* cameras = Scripts::cameras();
    const GameObject* cam = cameraObject.get();
    const bool reverse =
        cameras && cameras->activeCameraData && cameras->activeCameraData->settings == "KorvexReverse";
    if (reverse || !cam) {
        // Without a camera (headless tests) the weapon's own line stands in.
        rayOrigin = muzzle;
        rayDirection = weapon ? weapon->bulletDirection : transform()->forward();
    } else {
        rayOrigin = cam->transform()->position();
        rayDirection = cam->transform()->forward();
    }
    // Cleared first, so a miss leaves no collider or point from an earlier cast.
    rayCastHit = RaycastHit{};
    hitData.result = Physics::Raycast(rayOrigin, rayDirection, &rayCastHit, kAimReach, layerMask);
    hitData.position = Vec3(0.0f);
    hitData.distance = 0.0f;
    hitData.gameObject = nullptr;
    if (hitData.result) {
        hitData.position = rayCastHit.point;
        // The ray may start at the camera, but the distance is measured from the muzzle, so it can
        // differ from the ray's own length.
        hitData.distance = glm::length(rayCastHit.point - muzzle);
        hitData.gameObject = rayCastHit.collider ? rayCastHit.collider->gameObject() : nullptr;
    }
    if (CharacterInputController* input = controller.get()) input->hitData = hitData;
}

void Korvex::UpdateVehicleData() {
    // Reset before the search, so each early return below means that no vehicle can be entered.
    vehicleData.canEnterVehicle = false;
    vehicleData.vehicle = nullptr;
    vehicleData.name.clear();
    vehicleData.type = "Vehicle";
    VehicleAccess* vehicles = Scripts::vehicles();
    GameObject* c = vehicles ? vehicles->GetClosestVehicle(transform()->position()) : nullptr;
    if (!c) return;
    // Cast from 1 m above the hero's position rather than from his feet.
    vehicleData.rayOrigin = transform()->position() + Vec3(0.0f, 1.0f, 0.0f);
    const Vec3 to = c->transform()->position() - vehicleData.rayOrigin;
    if (glm::length(to) < 1e-6f) return;
    vehicleData.rayDirection = glm::normalize(to);
    vehicleData.rayCastHit = RaycastHit{};
    if (!Physics::Raycast(vehicleData.rayOrigin, vehicleData.rayDirection, &vehicleData.rayCastHit,
                          kVehicleRayReach, vehicleData.layerMask))
        return;
    GameObject* hit =
        vehicleData.rayCastHit.collider ? vehicleData.rayCastHit.collider->gameObject() : nullptr;
    if (!hit) return;
    // The topmost ancestor on the hit object's layer is the vehicle.
    GameObject* top = hit;
    for (Transform* t = hit->transform()->parent(); t && t->gameObject()->layer() == hit->layer();
         t = t->parent())
        top = t->gameObject();
    // The ray must meet the closest vehicle itself; another object on the masked layers in between
    // blocks entry. The range is checked against the surface that was hit, not the vehicle's
    // centre, so a long vehicle can be entered from its end.
    if (top != c || vehicleData.rayCastHit.distance > vehicleData.canEnterRange) return;
    vehicleData.canEnterVehicle = true;
    vehicleData.vehicle = c;
    const std::string& n = c->name();
    // Cuts the 7 characters of "_Prefab": "Truck_Prefab" has 12 and leaves "Truck". A name of 7
    // characters or fewer gives an empty string.
    vehicleData.name = n.size() > 7 ? n.substr(0, n.size() - 7) : std::string();
    vehicleData.type = vehicles->VehicleType(c);
}

void Korvex::TryEnterVehicle() {
    // Input is cleared first, so nothing pressed on foot stays set while he gets in.
    controller->Reset();
    GameObject* v = vehicleData.vehicle.get();
    VehicleAccess* vehicles = Scripts::vehicles();
    vehicleData.isInVehicle = v && vehicles && vehicles->EnterVehicle(v, gameObject());
    if (vehicleData.isInVehicle) {
        // The hero's frame stops while he drives: bullet time ends as he gets in.
        if (isInBulletTime) ExitBulletTime();
        Sound("Interface/VehicleExit");
        vehicleData.canEnterVehicle = false;
    }
}

void Korvex::LateUpdate() {
    const Data* data = Scripts::data();
    if ((data && data->pause) || characterData.playerDead) return;
    GameObject* s = spine.get();
    const CameraScript* cam = cameraScript.get();
    if (!s || !cam) return;
    Transform& t = *s->transform();
    // The animation rewrites the spine's pose when it keys it; otherwise the last tilt is undone
    // here, so the tilt never accumulates.
    if (!spineTilted_ || t.localRotation() != spineWritten_) spineBase_ = t.localRotation();
    // Built from spineBase_, not from the current pose: a look angle going from 10 to 12 degrees
    // gives the base plus 12, not plus 22. Multiplying on the right turns the spine about its own
    // z axis.
    spineWritten_ = spineBase_ * glm::angleAxis(glm::radians(cam->mouseSettings.y), Vec3(0.0f, 0.0f, 1.0f));
    t.SetLocalRotation(spineWritten_);
    spineTilted_ = true;
}

void Korvex::OnEnable() {
    if (!allowInput) return;
    vehicleData.isInVehicle = false;
    // The weapon's type doubles as the name of an animator flag, so the pose for the weapon in
    // hand is set again here.
    if (Animator* anim = animator.get(); anim && weapon) anim->SetBool(weapon->type, true);
}

KX_REGISTER_CLASS(Korvex);

}  // namespace kx
