/*
 * Registers the event sink, whose handlers are all empty, as a component class.
 */
#include "characters/CharacterAnimationEventCatcher.h"

#include "platform/ClassRegistry.h"

namespace kx {

KX_REGISTER_CLASS(CharacterAnimationEventCatcher);

}  // namespace kx
