// The hero's bullet time, damage, death, rescue and return, skins and sounds.
#include "characters/CharacterAnimationEventCatcher.h"
#include "characters/EnemySuitPublically.h"
#include "characters/Korvex.h"
#include "core/Loader.h"
#include "core/Scripts.h"
#include "missions/MissionManager.h"
#include "platform/Collider.h"
#include "platform/MeshShape.h"
#include "platform/Random.h"
#include "platform/Rigidbody.h"
#include "platform/Time.h"
#include "presentation/CameraManager.h"

namespace kx {

void Korvex::EnterBulletTime() {
    isInBulletTime = true;
    Sound("Interface/GadgetBulletTime");
    if (CameraManager* cameras = Scripts::cameras()) cameras->UpdateSettings("KorvexBulletTime");
    Time::SetTimeScale(kBulletTimeScale);
    // The step shrinks by the same factor as the time scale, so physics keeps 50 steps per real
    // second: 0.1 / 0.002 in bullet time, 1 / 0.02 otherwise. Changing one constant alone would
    // make slow motion jerky or costly.
    Time::SetFixedDeltaTime(kBulletTimeStep);
}

void Korvex::ExitBulletTime() {
    isInBulletTime = false;
    if (CameraManager* cameras = Scripts::cameras()) cameras->UpdateSettings("Korvex");
    Time::SetTimeScale(1.0f);
    Time::SetFixedDeltaTime(kNormalStep);
}

// Returns true only when this hit kills. A hit of 40 takes 20 health. In god mode the health stays
// but the hit animation and sound still play, while a rescue by the pigeon skips them and returns
// false.
bool Korvex::Damage(ProjectileData& aProjectileData, const HitData& aHitData) {
    // The hero takes half of every hit, and the halved value stays in the record.
    aProjectileData.damage = aProjectileData.damage + (aProjectileData.damage * -50.0f) / 100.0f;
    if (!characterData.godMode) characterData.health -= aProjectileData.damage;
    characterData.healthAsPercentage = characterData.health / characterData.maxHealth;
    const int n = Random::RangeInclusive(1, 4);
    if (characterData.health <= 0.0f && !characterData.playerDead) {
        if (GadgetManager::GadgetOwned("Pigeon")) {
            Respawn();
            return false;
        }
        Kill(aProjectileData, aHitData);
        return true;
    }
    if (Animator* anim = animator.get()) anim->Play("Hit" + std::to_string(n));
    Sound("Characters/Korvex/KorvexHit" + std::to_string(n));
    return false;
}

void Korvex::Kill(ProjectileData&, const HitData&) {
    // Set first, so a further hit cannot enter the death branch in Damage again.
    characterData.playerDead = true;
    for (auto& w : weapons)
        if (w->initialized) w->Destroy();
    const int n = Random::RangeInclusive(1, 4);
    if (CharacterInputController* input = controller.get()) input->Reset();
    // Needed here because the component is about to go, and no later Update would bring the time
    // scale and physics step back to normal.
    if (isInBulletTime) ExitBulletTime();
    Animator* anim = animator.get();
    if (anim) {
        // Takes animator layer 1 out, so it cannot blend over the death animation.
        anim->SetLayerWeight(1, 0.0f);
        anim->SetBool("Death" + std::to_string(n), true);
        anim->Play("KorvexDeath" + std::to_string(n));
    }
    Sound("Characters/Korvex/KorvexDeath" + std::to_string(n));

    GameObject* self = gameObject();
    // Whoever asks for the hero from now on finds none, at once, not at the end of the frame.
    if (LevelSlots* level = Scripts::level(); level && level->korvex == this) level->korvex = nullptr;
    // Only the components go; the game object stays as the body. The lines below still read the
    // spine and its rotation from this object, which relies on Destroy being deferred.
    Destroy(characterMotor.get());
    Destroy(characterController.get());
    Destroy(controller.get());
    Destroy(this);
    self->AddComponent<CharacterAnimationEventCatcher>();
    if (GameObject* s = spine.get()) s->transform()->SetRotation(spineSourceRotation);
    if (anim) anim->applyRootMotion = false;
    // Physics takes over from the motor: the body can fall and be pushed, but frozen rotation
    // keeps it from tipping over its box.
    Rigidbody* body = self->AddComponent<Rigidbody>();
    body->interpolation = RigidbodyInterpolation::Interpolate;
    body->constraints = kFreezeRotation;
    BoxCollider* box = self->AddComponent<BoxCollider>();
    box->center = Vec3(0.0f, 0.5f, 0.0f);
    if (MissionManager* missions = Scripts::missions()) missions->FailMission();
}

// Lifts the hero up to 100 m, or to 2 m below the first thing overhead. The ray starts 2 m above
// his position: from height 0 under a ceiling at 12 he ends at 10.
void Korvex::Respawn() {
    characterData.health = characterData.maxHealth;
    const Vec3 p = transform()->position();
    Vec3 target = p + Vec3(0.0f, 100.0f, 0.0f);
    RaycastHit hit;
    if (Physics::Raycast(p + Vec3(0.0f, 2.0f, 0.0f), Math::Up, &hit, 100.0f, layerMask))
        target = hit.point - Vec3(0.0f, 2.0f, 0.0f);
    transform()->SetPosition(target);
    // The interface's white flash goes here once it exists (docs/seams.md).
    Sound("Interface/GadgetHolyPigeon");
}

void Korvex::Relocate() {
    transform()->SetPositionAndRotation(spawnData.position, spawnData.rotation);
    // The spawn rotation is stored without the quarter turn made in InitializeSpecific, so it is
    // applied again here.
    transform()->Rotate(Math::Up, -90.0f, Space::World);
    // The interface's white flash goes here once it exists (docs/seams.md).
}

namespace {

// The texture "Textures/" + name when its recipe exists ("" when not: a missing skin is skipped).
std::string SkinTexture(const std::string& name) {
    return Loader::LoadTexture(name) ? name : std::string();
}

// The mesh's own copy of its material, with the texture.
void Dress(MeshShape* mesh, const std::string& texture) {
    if (!mesh || texture.empty()) return;
    Material look;
    // Starts from the mesh's own override if it has one, so earlier changes to it survive, and
    // otherwise from a copy of the shared material. Writing to the shared one would change every
    // mesh that uses it.
    if (mesh->materialOverride)
        look = *mesh->materialOverride;
    else if (!mesh->material.empty())
        if (const MaterialRef shared = Loader::LoadMaterial(mesh->material)) look = *shared;
    look.texture = texture;
    mesh->materialOverride = Materials::Instance(look);
}

}  // namespace

void Korvex::ChangeSkin(std::string_view skinName) {
    const std::string texture = SkinTexture("Korvex/Korvex" + std::string(skinName) + "_Texture");
    if (const EnemySuitPublically* suit = GetComponent<EnemySuitPublically>())
        Dress(suit->MeshPlayerForTextureChange.get(), texture);
}

// Two textures for two groups of meshes: "Gold" looks for "KorvexGold_Texture" and
// "KorvexGold_Texture1". Each is checked on its own, so if one is missing only its group keeps the
// old look.
void Korvex::ChangeMaterials(std::string_view skinName) {
    const std::string a = SkinTexture("Korvex/Korvex" + std::string(skinName) + "_Texture");
    const std::string b = SkinTexture("Korvex/Korvex" + std::string(skinName) + "_Texture1");
    const EnemySuitPublically* suit = GetComponent<EnemySuitPublically>();
    if (!suit) return;
    for (const Ref<MeshShape>& mesh : suit->MeshMat1) Dress(mesh.get(), a);
    for (const Ref<MeshShape>& mesh : suit->MeshMat2) Dress(mesh.get(), b);
}

void Korvex::PlaySFX(std::string_view aSoundEffect) {
    std::string s(aSoundEffect);
    if (const size_t cut = s.find('_'); cut != std::string::npos) {
        // The number after the first underscore is how many to choose from: "Step_1" gives
        // "Step1". Text that is not a number reads as 0 and also gives 1, and a name without an
        // underscore is played as it is.
        const int k = std::atoi(s.c_str() + cut + 1);
        // A count of 3 picks variant 1 or 2.
        s = s.substr(0, cut) + std::to_string(k > 1 ? Random::Range(1, k) : 1);
    }
    Sound("Characters/Korvex/" + s);
}

}  // namespace kx
