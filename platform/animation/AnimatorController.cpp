/*
 * Finds states and parameters by name with a linear scan; the first match wins when names repeat,
 * and -1 means there is none.
 */
#include "platform/animation/AnimatorController.h"

namespace kx {

int AnimatorLayer::FindState(std::string_view stateName) const {
    for (size_t i = 0; i < states.size(); ++i)
        if (states[i].name == stateName) return int(i);
    return -1;
}

int AnimatorController::FindParameter(std::string_view parameterName) const {
    for (size_t i = 0; i < parameters.size(); ++i)
        if (parameters[i].name == parameterName) return int(i);
    return -1;
}

}  // namespace kx
