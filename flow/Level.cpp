#include "flow/Level.h"

namespace kx {

Level::Level() {
    slots_.missions = &missions;
    slots_.cameras = &cameras;
    slots_.pools = &pools;
    slots_.characters = &characters;
    slots_.powers = &powers;
    slots_.gadgets = &gadgets;
    Scripts::AttachLevel(&slots_);
}

Level::~Level() {
    Scripts::DetachLevel(&slots_);
}

}  // namespace kx
