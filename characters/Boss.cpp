/*
 * Carries a boss from setup through its frames to its death. InitializeSpecific builds the
 * capsule, taunt, input and first weapon; after that Update turns the controller's input into
 * animation, jumps and fire, casting an aim ray whose result goes to both weapon and controller.
 * Damage is refused until BossActivationTrigger sets bossData.active, and the hit that empties the
 * health hands over to Kill, which strips the boss down to a body and reports to the mission.
 */
#include "characters/Boss.h"

#include "characters/CharacterAnimationEventCatcher.h"
#include "characters/CharacterBossInput.h"
#include "core/Data.h"
#include "core/GameLayers.h"
#include "core/Scripts.h"
#include "missions/MissionManager.h"
#include "missions/PickUpManager.h"
#include "missions/SpawnerManager.h"
#include "platform/ClassRegistry.h"
#include "platform/Collider.h"
#include "platform/Random.h"
#include "platform/audio/AudioClips.h"
#include "presentation/AudioManager.h"

namespace kx {

namespace {

constexpr std::string_view kHitSound = "Characters/Enemies/EnemyHit";
// The taunt's clip ("Audio/SFX/" + name + "_SFX").
constexpr std::string_view kTauntSound = "Characters/Enemies/BossTaunt";

}  // namespace

uint32_t Boss::AimMask() {
    return GameLayers::kAimMask & ~GameLayers::Bit(GameLayers::Enemies);
}

void Boss::InitializeSpecific() {
    allowInput = true;
    characterData.AI = true;
    bossData = CharacterBossData{};
    bossData.prefab = characterData.prefab;
    if (CharacterController* capsule = characterController.get()) {
        capsule->center = Vec3(0.0f, kCapsuleCentreY, 0.0f);
        capsule->slopeLimit = kSlopeLimit;
        capsule->radius = kCapsuleRadius;
        capsule->height = kCapsuleHeight;
    }
    // The whole hierarchy goes on the layer that AimMask leaves out; a part left on another
    // aimed-at layer could stop the boss's own ray.
    gameObject()->SetLayerRecursively(GameLayers::Enemies);
    layerMask = AimMask();
    targetLocation = spawnData.position;

    // The taunt plays from the boss itself; nothing else would give it a source.
    AudioSource* taunt = gameObject()->AddComponent<AudioSource>();
    taunt->clip = AudioClips::Load("Audio/SFX/" + std::string(kTauntSound) + "_SFX");
    taunt->spatialBlend = 1.0f;
    taunt->minDistance = 8.0f;
    taunt->SetEnabled(false);
    bossData.tauntSound = taunt;

    auto* input = gameObject()->AddComponent<CharacterBossInput>();
    controller = input;
    input->Initialize();
    input->SetEnabled(false);

    // Equal names keep Update from swapping on the first frame, so the EnemyWeapon made below
    // stays in hand until currentWeapon is given a different name.
    currentWeapon = previousWeapon = characterData.weapon;
    weapon = ClassRegistry::Create<Weapon>("EnemyWeapon");
    // An unknown class name yields a plain Weapon, because Update and CastAimRay use the pointer
    // without a null check.
    if (!weapon) weapon = std::make_unique<Weapon>();
    weapon->Initialize(characterData, gameObject(), animator.get());
}

void Boss::SwapWeapon() {
    if (weapon) weapon->Destroy();
    weapon = ClassRegistry::Create<Weapon>(currentWeapon);
    if (!weapon) weapon = std::make_unique<Weapon>();
    weapon->Initialize(characterData, gameObject(), animator.get());
    // Recorded even when the fallback was used; otherwise Update would rebuild the weapon every
    // frame.
    previousWeapon = currentWeapon;
}

void Boss::Update() {
    CharacterInputController* input = BeginFrame();
    if (!input) return;
    CharacterMotor* motor = characterMotor.get();
    // Swapped before firing, so the aim ray starts from the new weapon's bulletOrigin.
    if (previousWeapon != currentWeapon) SwapWeapon();

    motor->inputJump = input->jump;
    if (Animator* anim = animator.get()) {
        anim->SetFloat("Horizontal", input->horAxis);
        anim->SetFloat("Vertical", input->verAxis);
    }
    if (input->primaryFire) {
        CastAimRay();
        weapon->Update(true, hitData);
    } else {
        // The weapon is updated on idle frames too, with a blank hit so that it does not see the
        // last shot's.
        weapon->Update(false, HitData{});
    }
}

void Boss::CastAimRay() {
    CharacterInputController& input = *controller;
    rayOrigin = weapon->bulletOrigin;
    rayDirection = input.GetBulletDirection(rayOrigin);
    // The hit fields are cleared before they are filled, so a miss leaves zeros and no object
    // instead of the previous ray's hit.
    rayCastHit = RaycastHit{};
    hitData.result = Physics::Raycast(rayOrigin, rayDirection, &rayCastHit, kAimReach, layerMask);
    hitData.position = Vec3(0.0f);
    hitData.distance = 0.0f;
    hitData.gameObject = nullptr;
    if (hitData.result) {
        hitData.position = rayCastHit.point;
        hitData.distance = glm::length(rayCastHit.point - weapon->bulletOrigin);
        hitData.gameObject = rayCastHit.collider ? rayCastHit.collider->gameObject() : nullptr;
    }
    input.hitData = hitData;
}

// True only for the hit that kills: health 30 less damage 40 is -10, so Kill runs. Under godMode
// hits are still counted, but health stays. The playerDead test keeps a second projectile from
// killing, and scoring, twice.
bool Boss::Damage(ProjectileData& aProjectileData, const HitData& aHitData) {
    if (!bossData.active) return false;
    bossData.amountOfHitsTaken += 1;
    if (!characterData.godMode) characterData.health -= aProjectileData.damage;
    if (characterData.health <= 0.0f && !characterData.playerDead) {
        Kill(aProjectileData, aHitData);
        return true;
    }
    // One number picks both sound and animation so that they match: 3 gives "EnemyHit3" and
    // "Hit3". Other prefabs use variant 1.
    const int n = characterData.prefab == "EnemyDurod" ? Random::RangeInclusive(1, kHitVariants) : 1;
    const std::string sound = std::string(kHitSound) + std::to_string(n);
    if (AudioManager* audio = Scripts::audio()) audio->PlaySFX3D(sound, gameObject());
    SetAnimation("Hit" + std::to_string(n));
    return false;
}

void Boss::Kill(ProjectileData&, const HitData&) {
    characterData.playerDead = true;
    GameObject* self = gameObject();
    Destroy(characterMotor.get());
    Destroy(characterController.get());
    Destroy(controller.get());
    // The lines below still read animator, characterData and type, so this relies on Destroy not
    // freeing the component before Kill returns.
    Destroy(this);
    self->AddComponent<CharacterAnimationEventCatcher>();
    const int n = Random::RangeInclusive(1, kDeathVariants);
    if (Animator* anim = animator.get()) {
        anim->SetBool("Fire1", false);
        anim->Play("Death" + std::to_string(n));
    }
    const Vec3 at = self->transform()->position();
    if (SpawnerManager* spawners = Scripts::spawners()) spawners->AddSpawners(at, characterData.spawners);
    if (PickUpManager* pickUps = Scripts::pickUps()) pickUps->AddPickUps(at, characterData.pickUps, 1.0f);
    // The body goes after kBodyLifetime, while the mission is told at once.
    Destroy(self, kBodyLifetime);
    if (MissionManager* missions = Scripts::missions()) missions->ProcessTarget(type, characterData.score);
}

KX_REGISTER_CLASS(Boss);

}  // namespace kx
