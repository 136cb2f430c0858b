#pragma once
// On a character's template: keeps the limbs' bodies and colliders passive (kinematic bodies,
// trigger colliders) while the animator poses the figure. Switching it on hands the figure to the
// physics; nothing in the game does so yet.
#include "platform/Component.h"

namespace kx {

class EnemyRagdoll : public Behaviour {
public:
    void Awake() override;
    void SetRagdoll(bool aState);
};

}  // namespace kx
