#pragma once
// The first mission's on-screen hints: a helper that hides the hints not yet due when its panel
// opens, and the trigger cubes of the mission's area that move the hints on as the hero walks in
// (first the grenade jump, then firing).
#include <vector>

#include "platform/Component.h"
#include "platform/Fields.h"

namespace kx {

class TutorialHelper : public Behaviour {
public:
    enum class TypeTut { JoyStick = 0, JumpGernade = 1, Fire = 2 };
    TypeTut _Type = TypeTut::JoyStick;
    std::vector<Ref<GameObject>> OffOnJoystick, OnOnJoyStick, OffOnJumpGernade, OnOnJumpGernade;
    void OnEnable() override;
};
KX_ENUM_NAMES(TutorialHelper::TypeTut, JoyStick, JumpGernade, Fire);
KX_FIELDS(TutorialHelper, _Type);

class TutorialHandler : public Behaviour {
public:
    enum class ColliderType { GernadeJump = 0, Fire = 1 };
    ColliderType Type = ColliderType::GernadeJump;
    std::vector<Ref<GameObject>> ImagesToOn, ImagesToOff, TextToOn, TextToOff;
    Ref<GameObject> FireCubeCollider, JoystickPanel, GernadeJumpPanel, FirePanel;

    void OnTriggerEnter(Collider& other) override;
    void OnCollisionEnter(const Collision& collision) override;
    // The hero reached this cube.
    void Reached();
};
KX_ENUM_NAMES(TutorialHandler::ColliderType, GernadeJump, Fire);
KX_FIELDS(TutorialHandler, Type, FireCubeCollider, JoystickPanel, GernadeJumpPanel, FirePanel);

}  // namespace kx
