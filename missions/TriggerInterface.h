#pragma once
#include <string>

#include "platform/Component.h"
#include "platform/Fields.h"

namespace kx {

class Collider;

// A trigger volume of the city that starts an interface sequence (a cinematic shot) the first time
// the hero walks into it: it passes its name on once, then deactivates its own object.
class TriggerInterface : public Behaviour {
public:
    std::string triggerName;  // "" stands for the name of its own object

    void Start() override;
    void OnTriggerEnter(Collider& other) override;

    // The contact is the hero's: on foot, the collider is on the hero's layer.
    static bool Counts(const Collider& other);
};
KX_FIELDS(TriggerInterface, triggerName);

}  // namespace kx
