#include "platform/MeshShape.h"

namespace kx {

KX_REGISTER_CLASS(MeshShape);

}  // namespace kx
