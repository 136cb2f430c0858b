/*
 * Reads time once, at start; changing it afterwards does not move the destruction.
 */
#include "core/AutoDestruct.h"

#include "platform/GameObject.h"

namespace kx {

void AutoDestruct::Start() {
    if (time == 0.0f) time = kDefaultTime;
    Destroy(gameObject(), time);
}

KX_REGISTER_CLASS(AutoDestruct);

}  // namespace kx
