#include "missions/TriggerInterface.h"

#include "core/GameLayers.h"
#include "platform/ClassRegistry.h"
#include "platform/Collider.h"
#include "platform/GameObject.h"

namespace kx {

void TriggerInterface::Start() {
    if (triggerName.empty()) triggerName = gameObject()->name();
}

bool TriggerInterface::Counts(const Collider& other) {
    // Only the hero is on this layer. The hero's vehicle counts once vehicles exist (docs/seams.md).
    return other.gameObject() && other.gameObject()->layer() == GameLayers::Korvex;
}

void TriggerInterface::OnTriggerEnter(Collider& other) {
    if (!Counts(other)) return;
    // The interface controller's Trigger(triggerName) comes with it (docs/seams.md).
    gameObject()->SetActive(false);
}

KX_REGISTER_CLASS(TriggerInterface);

}  // namespace kx
