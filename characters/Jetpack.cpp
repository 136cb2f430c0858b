/*
 * Splits the jetpack between frame and physics: Update only turns the jump button into jetpackOn,
 * and FixedUpdate acts on it, so the push does not depend on the frame rate. FixedUpdate compares
 * jetpackOn with jetpackState to find the step where thrust starts or stops, and plays the one-off
 * sounds there. Initialize must run first: without its hero reference jetpackOn stays false and
 * nothing is pushed.
 */
#include "characters/Jetpack.h"

#include <algorithm>

#include "characters/Korvex.h"
#include "core/Loader.h"
#include "core/Scripts.h"
#include "platform/Input.h"
#include "platform/render/ParticleSystem.h"
#include "presentation/AudioManager.h"

namespace kx {

void Jetpack::Initialize() {
    korvex = Scripts::korvex();
    Korvex* hero = korvex.get();
    if (!hero) return;
    GameObject* back = hero->spine ? hero->spine.get() : hero->gameObject();
    if (GameObject* pack = Loader::Instantiate("Effects/Jetpack_Prefab", back->transform())) {
        pack->transform()->SetLocalPosition({-0.28f, -0.08f, 0.0f});
        pack->transform()->SetLocalEulerAngles({0.0f, 0.0f, 90.0f});
        jetpack = pack;
    }
    SetEmission(false);
    animator = hero->animator;
}

void Jetpack::SetEmission(bool on) {
    if (GameObject* pack = jetpack.get())
        for (ParticleSystem* p : pack->GetComponentsInChildren<ParticleSystem>(true)) {
            p->emissionEnabled = on;
            // FixedUpdate calls this on each step of thrust, so a system already playing is left
            // alone rather than restarted.
            if (on && !p->isPlaying()) p->Play();
        }
}

void Jetpack::Update() {
    if (Animator* a = animator.get()) a->applyRootMotion = false;
    const Korvex* hero = korvex.get();
    jetpackOn = Input::GetButton("Jump") && hero && hero->allowInput;
}

void Jetpack::FixedUpdate() {
    AudioManager* audio = Scripts::audio();
    if (!jetpackOn) {
        if (jetpackState) {
            SetEmission(false);
            if (audio) {
                audio->StopSFX("JetPackThrust");
                audio->PlaySFX("Effects/JetPackOff");
            }
            jetpackState = false;
        }
        return;
    }
    if (!jetpackState) {
        if (audio) {
            audio->PlaySFX("Effects/JetPackThrust", 1.0f, 1);
            audio->PlaySFX("Effects/JetPackIgnition");
        }
        jetpackState = true;
    }
    Korvex* hero = korvex.get();
    if (CharacterMotor* motor = hero ? hero->characterMotor.get() : nullptr) {
        motor->grounded = false;
        motor->movement.velocity += Vec3(0.0f, kThrust, 0.0f);
        // Only the climb is capped: 13.5 m/s becomes 16.5 and is cut to 15, while a fall of -20
        // needs seven steps, gravity aside, to turn upwards.
        motor->movement.velocity.y = std::min(motor->movement.velocity.y, kMaxClimb);
    }
    SetEmission(true);
}

KX_REGISTER_CLASS(Jetpack);

}  // namespace kx
