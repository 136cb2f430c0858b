#include "flow/Level.h"

namespace kx {

Level::Level() {
    slots_.missions = &missions;
    slots_.cameras = &cameras;
    slots_.pools = &pools;
    Scripts::AttachLevel(&slots_);
}

Level::~Level() {
    Scripts::DetachLevel(&slots_);
}

}  // namespace kx
