/*
 * Holds the two pointers behind the accessors and controls who may set or clear them.
 */
#include "core/Scripts.h"

#include <stdexcept>

namespace kx {

RunSlots* Scripts::run_ = nullptr;
LevelSlots* Scripts::level_ = nullptr;

void Scripts::AttachRun(RunSlots* slots) {
    if (run_ && run_ != slots) throw std::logic_error("Scripts: a run exists already");
    run_ = slots;
}

// Only the attached owner clears the pointer, so destroying a rejected second run leaves the
// current one in place.
void Scripts::DetachRun(const RunSlots* slots) {
    if (run_ == slots) run_ = nullptr;
}

void Scripts::AttachLevel(LevelSlots* slots) {
    if (level_ && level_ != slots) throw std::logic_error("Scripts: a level exists already");
    level_ = slots;
}

void Scripts::DetachLevel(const LevelSlots* slots) {
    if (level_ == slots) level_ = nullptr;
}

}  // namespace kx
