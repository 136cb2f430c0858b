#include "platform/animation/Animator.h"

namespace kx {

KX_REGISTER_CLASS(Animator);

}  // namespace kx
