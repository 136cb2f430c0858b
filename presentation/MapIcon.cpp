#include "presentation/MapIcon.h"

#include "platform/ClassRegistry.h"
#include "platform/GameObject.h"

namespace kx {

void MapIcon::Start() {
    if (!itemTransform) {
        Destroy(gameObject());
        return;
    }
    tracked_ = true;
    initialHeight = transform()->localPosition().y;
}

void MapIcon::Update() {
    if (!tracked_) return;
    if (!itemTransform) {
        Destroy(gameObject());
        return;
    }
    // A static thing's icon is placed once, where the thing stood when the icon began.
    if (staticItem && placed_) return;
    const Vec3 p = itemTransform->transform()->position();
    transform()->SetLocalPosition({p.x, initialHeight, p.z});
    placed_ = true;
}

KX_REGISTER_CLASS(MapIcon);

}  // namespace kx
