/*
 * Switches a figure between being posed by its animator and being moved by physics, flipping
 * bodies, colliders and animator together; it starts out animated.
 */
#include "characters/EnemyRagdoll.h"

#include "platform/CharacterController.h"
#include "platform/GameObject.h"
#include "platform/Rigidbody.h"
#include "platform/animation/Animator.h"

namespace kx {

void EnemyRagdoll::Awake() {
    SetRagdoll(false);
}

void EnemyRagdoll::SetRagdoll(bool aState) {
    for (Rigidbody* body : gameObject()->GetComponentsInChildren<Rigidbody>(true))
        body->SetKinematic(!aState);
    // The character controller is a Collider too, so the search finds it; it is skipped and keeps
    // its own trigger setting in both states.
    for (Collider* collider : gameObject()->GetComponentsInChildren<Collider>(true))
        if (!dynamic_cast<CharacterController*>(collider)) collider->SetTrigger(!aState);
    if (Animator* animator = gameObject()->GetComponentInChildren<Animator>(true))
        animator->SetEnabled(!aState);
}

KX_REGISTER_CLASS(EnemyRagdoll);

}  // namespace kx
