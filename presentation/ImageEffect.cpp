/*
 * Registers the ImageEffect component class, which has no behaviour of its own.
 */
#include "presentation/ImageEffect.h"

#include "platform/ClassRegistry.h"

namespace kx {

KX_REGISTER_CLASS(ImageEffect);

}  // namespace kx
