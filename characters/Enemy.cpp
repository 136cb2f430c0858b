/*
 * Runs one enemy from set-up to death. InitializeSpecific shapes the capsule, adds the AI input
 * and builds the first weapon. Update then takes the frame's input, aims a ray while the trigger
 * is held and hands the shared hit record to the weapon. Damage lowers the health in characterData
 * and, at zero, passes to Kill, which strips the components, starts the death animation and tells
 * the spawner, pick-up and mission managers.
 */
#include "characters/Enemy.h"

#include "characters/CharacterAnimationEventCatcher.h"
#include "characters/CharacterEnemyInput.h"
#include "core/Data.h"
#include "core/GameLayers.h"
#include "core/GenericFunctionsScript.h"
#include "core/Scripts.h"
#include "missions/MissionManager.h"
#include "missions/PickUpManager.h"
#include "missions/SpawnerManager.h"
#include "platform/Random.h"

namespace kx {

Enemy::~Enemy() = default;

// Null when there is no controller or it is another kind of input.
CharacterEnemyInput* Enemy::Input() const {
    return dynamic_cast<CharacterEnemyInput*>(controller.get());
}

void Enemy::InitializeSpecific() {
    allowInput = true;
    characterData.AI = true;
    if (CharacterController* capsule = characterController.get()) {
        capsule->center = Vec3(0.0f, kEnemyCapsuleCentreY, 0.0f);
        capsule->slopeLimit = kEnemySlopeLimit;
        capsule->radius = kCapsuleRadius;
        capsule->height = kEnemyCapsuleHeight;
    }
    // The motor tests this flag before a take-off, so a jump input cannot lift an enemy.
    if (CharacterMotor* motor = characterMotor.get()) motor->jumping.enabled = false;
    gameObject()->SetLayerRecursively(GameLayers::Enemies);
    // The aim ray sees what bullets hit.
    layerMask = CharacterEnemyInput::ProbeMask();

    // It appears at its spawner and walks to the spot of its record.
    if (GameObject* spawner = spawnData.gameObject.get())
        transform()->SetPosition(spawner->transform()->position());
    targetLocation = spawnData.position;

    CharacterEnemyInput* input = gameObject()->AddComponent<CharacterEnemyInput>();
    controller = input;
    input->Initialize();
    input->SetEnabled(false);

    currentWeapon = characterData.weapon;
    weapon = ClassRegistry::Create<Weapon>("EnemyWeapon");
    weapon->Initialize(characterData, gameObject(), animator.get());
    // Matching names keep the first Update from building the weapon again.
    previousWeapon = currentWeapon;

    // The bone is looked up under the kind's own name first, then under the common rig name. If
    // both fail, spine stays null and Update aims from 1.4 m above the origin.
    GameObject* found = GenericFunctionsScript::FindChild(gameObject(), type + " Spine1");
    if (!found) found = GenericFunctionsScript::FindChild(gameObject(), "mixamorig:Spine1");
    spine = found;
}

void Enemy::BuildWeapon() {
    if (weapon) weapon->Destroy();
    // A soldiers' gun is an entry of "Weapons" without a class of its own: the enemies' kind reads
    // it by the record's weapon name.
    weapon = ClassRegistry::Create<Weapon>(currentWeapon);
    characterData.weapon = currentWeapon;
    if (!weapon) weapon = ClassRegistry::Create<Weapon>("EnemyWeapon");
    weapon->Initialize(characterData, gameObject(), animator.get());
    previousWeapon = currentWeapon;
}

void Enemy::Update() {
    CharacterInputController* input = BeginFrame();
    if (!input) return;

    // Changing currentWeapon is enough to swap guns: the names differ once, and BuildWeapon makes
    // them equal again.
    if (previousWeapon != currentWeapon) BuildWeapon();
    if (Animator* anim = animator.get()) {
        anim->SetFloat("Horizontal", input->horAxis);
        anim->SetFloat("Vertical", input->verAxis);
    }
    if (input->primaryFire) {
        const GameObject* s = spine.get();
        rayOrigin = s ? s->transform()->position() : transform()->position() + Vec3(0.0f, 1.4f, 0.0f);
        rayDirection = input->GetBulletDirection(rayOrigin);
        rayCastHit = RaycastHit{};
        hitData.result = Physics::Raycast(rayOrigin, rayDirection, &rayCastHit, kAimReach, layerMask);
        hitData.position = Vec3(0.0f);
        hitData.distance = 0.0f;
        hitData.gameObject = nullptr;
        if (hitData.result) {
            hitData.position = rayCastHit.point;
            // The ray starts at the spine but the distance counts from the weapon's bullet origin:
            // with that origin 0.5 m along the ray, a hit 10 m from the spine gives 9.5.
            hitData.distance = glm::length(rayCastHit.point - (weapon ? weapon->bulletOrigin : rayOrigin));
            hitData.gameObject = rayCastHit.collider ? rayCastHit.collider->gameObject() : nullptr;
        }
        input->hitData = hitData;
    }
    // Runs with the trigger up as well; hitData then still holds the last aimed result.
    if (weapon) weapon->Update(input->primaryFire, hitData);
}

bool Enemy::Damage(ProjectileData& aProjectileData, const HitData& aHitData) {
    if (!characterData.godMode) characterData.health -= aProjectileData.damage;
    // 30 damage on 100 of 100 leaves 0.7. Health is not clamped, so a hit larger than what is left
    // makes the share negative.
    characterData.healthAsPercentage = characterData.health / characterData.maxHealth;
    // Kill sets playerDead, so a further hit on the body cannot score or drop pick-ups a second
    // time.
    if (characterData.health <= 0.0f && !characterData.playerDead) {
        Kill(aProjectileData, aHitData);
        return true;
    }
    if (Animator* anim = animator.get(); anim && anim->isActiveAndEnabled()) {
        // Clearing all four first leaves a single reaction flag set.
        for (int n = 1; n <= 4; ++n) anim->SetBool("Hit" + std::to_string(n), false);
        anim->SetBool("Hit" + std::to_string(Random::RangeInclusive(1, 4)), true);
    }
    return false;
}

void Enemy::Kill(ProjectileData&, const HitData&) {
    characterData.playerDead = true;
    GameObject* self = gameObject();
    Destroy(characterMotor.get());
    Destroy(characterController.get());
    Destroy(controller.get());
    // The lines below still read animator, characterData and type, so they depend on this object
    // outliving the call.
    Destroy(this);
    self->AddComponent<CharacterAnimationEventCatcher>();

    const int n = Random::RangeInclusive(1, 4);
    if (Animator* anim = animator.get()) {
        anim->SetBool("Death" + std::to_string(n), true);
        // The flag and the played state share one n, so both name the same death.
        anim->Play("Death" + std::to_string(n));
    }
    const Vec3 here = self->transform()->position();
    if (SpawnerManager* spawners = Scripts::spawners()) spawners->AddSpawners(here, characterData.spawners);
    if (PickUpManager* pickUps = Scripts::pickUps()) pickUps->AddPickUps(here, characterData.pickUps);
    Destroy(self, kRemoveAfter);
    if (MissionManager* missions = Scripts::missions()) missions->ProcessTarget(type, characterData.score);
}

KX_REGISTER_CLASS(Enemy);

}  // namespace kx
