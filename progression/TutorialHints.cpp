/*
 * Switches the tutorial's hint objects on and off. The helper hides hints when its panel is
 * enabled; the handler waits for an object on the Korvex layer to touch it, by trigger or
 * collision, and both paths lead to Reached. Empty refs are skipped.
 */
#include "progression/TutorialHints.h"

#include "core/GameLayers.h"
#include "platform/Collider.h"
#include "platform/GameObject.h"
#include "platform/PhysicsEvents.h"

namespace kx {

namespace {

void SetAll(const std::vector<Ref<GameObject>>& objects, bool on) {
    for (const Ref<GameObject>& ref : objects)
        if (GameObject* go = ref.get()) go->SetActive(on);
}

void Set(const Ref<GameObject>& ref, bool on) {
    if (GameObject* go = ref.get()) go->SetActive(on);
}

}  // namespace

void TutorialHelper::OnEnable() {
    if (_Type == TypeTut::JoyStick) SetAll(OffOnJoystick, false);
    if (_Type == TypeTut::JumpGernade) SetAll(OffOnJumpGernade, false);
}

void TutorialHandler::OnTriggerEnter(Collider& other) {
    if (other.gameObject()->layer() == GameLayers::Korvex) Reached();
}

void TutorialHandler::OnCollisionEnter(const Collision& collision) {
    if (collision.gameObject && collision.gameObject->layer() == GameLayers::Korvex) Reached();
}

void TutorialHandler::Reached() {
    // Switches off before on, so an object in both kinds of list ends up on.
    const auto switchLists = [this] {
        SetAll(ImagesToOff, false);
        SetAll(TextToOff, false);
        SetAll(ImagesToOn, true);
        SetAll(TextToOn, true);
    };
    if (Type == ColliderType::GernadeJump) {
        Set(JoystickPanel, false);
        Set(GernadeJumpPanel, true);
        // Activates the cube for the next step once this one is reached.
        Set(FireCubeCollider, true);
        switchLists();
        // Removes the handler alone: the cube's object stays active, but this step does not run
        // again.
        Destroy(this);
        return;
    }
    Set(JoystickPanel, false);
    Set(GernadeJumpPanel, false);
    Set(FirePanel, true);
    switchLists();
    // The cube's picture and collider go with it.
    gameObject()->SetActive(false);
}

KX_REGISTER_CLASS(TutorialHelper);
KX_REGISTER_CLASS(TutorialHandler);

}  // namespace kx
