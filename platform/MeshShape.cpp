#include "platform/MeshShape.h"

namespace kx {

KX_REGISTER_CLASS(MeshShape);

namespace {
std::vector<MeshShape*>& Enabled() {
    static std::vector<MeshShape*> list;
    return list;
}
}  // namespace

// Swapped out, not erased: a city switches hundreds on and off at a mission's set-up.
void MeshShape::OnEnable() {
    if (registryIndex_ >= 0) return;
    registryIndex_ = int(Enabled().size());
    Enabled().push_back(this);
}
void MeshShape::OnDisable() {
    if (registryIndex_ < 0) return;
    std::vector<MeshShape*>& list = Enabled();
    list[registryIndex_] = list.back();
    list[registryIndex_]->registryIndex_ = registryIndex_;
    list.pop_back();
    registryIndex_ = -1;
}
const std::vector<MeshShape*>& MeshShape::All() {
    return Enabled();
}

}  // namespace kx
