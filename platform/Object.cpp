/*
 * Frees a Liveness record with delete, matching the new in Object's constructor.
 */
#include "platform/Object.h"

namespace kx::detail {

void Free(Liveness* l) {
    delete l;
}

}  // namespace kx::detail
