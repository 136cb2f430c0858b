#pragma once
// The bought jetpack: while the jump button is held the hero climbs (+3 m/s each physics step, up
// to 15 m/s) with thrust flames and sound; released, gravity takes over. Added to the hero by the
// shop, which then calls Initialize.
#include "platform/Component.h"
#include "platform/GameObject.h"
#include "platform/animation/Animator.h"

namespace kx {

class Korvex;

class Jetpack : public Behaviour {
public:
    static constexpr float kThrust = 3.0f;     // m/s added each physics step
    static constexpr float kMaxClimb = 15.0f;  // m/s

    Ref<Korvex> korvex;
    Ref<Animator> animator;
    Ref<GameObject> jetpack;
    bool jetpackOn = false;     // the input asks for thrust
    bool jetpackState = false;  // thrust as last applied

    void Initialize();
    void Update() override;
    void FixedUpdate() override;

private:
    void SetEmission(bool on);
};

}  // namespace kx
