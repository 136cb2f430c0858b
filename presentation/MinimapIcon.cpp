/*
 * Turns a radar pointer once a frame. Update takes the current map target through the owning
 * minimap, then either shows north or hands over to RotateIcon, which measures the level offset
 * from target to thing, hides the picture inside the view radius and otherwise turns it.
 */
#include "presentation/MinimapIcon.h"

#include <cmath>

#include "platform/ClassRegistry.h"
#include "platform/GameObject.h"
#include "platform/ui/UiImage.h"
#include "presentation/Map.h"
#include "presentation/Minimap.h"

namespace kx {

float MinimapIcon::AngleFromHeading(const Vec3& forward, const Vec3& right, const Vec3& direction) {
    const Vec3 levelForward{forward.x, 0, forward.z};
    const Vec3 levelRight{right.x, 0, right.z};
    float angle = Math::Angle(levelForward, direction);
    // Math::Angle cannot tell left from right, so the side comes from the dot product: heading +z
    // with a thing at -x gives 90, then 270.
    if (glm::dot(direction, levelRight) < 0) angle = 360 - angle;
    return angle >= 360 ? angle - 360 : angle;
}

void MinimapIcon::Awake() {
    if (!image) image = GetComponentInChildren<UiImage>(true);
}

void MinimapIcon::Update() {
    Minimap* edge = minimap.get();
    Map* map = edge ? edge->CurrentMap() : nullptr;
    if (map) mapTargetTransform = map->mapTargetTransform;
    if (!mapTargetTransform) return;
    if (stickNorth) {
        StickNorth();
        return;
    }
    // Remembers that a thing was once set, which separates a pointer still waiting from one whose
    // thing has gone.
    if (itemTransform) tracked_ = true;
    if (!itemTransform) {
        // A pointer never given a thing waits for one; one whose thing is gone goes.
        if (tracked_) Destroy(gameObject());
        return;
    }
    RotateIcon();
}

void MinimapIcon::StickNorth() {
    const float heading = mapTargetTransform->transform()->eulerAngles().y;
    transform()->SetLocalEulerAngles({0, 0, heading - 90});
}

void MinimapIcon::RotateIcon() {
    const Transform* target = mapTargetTransform->transform();
    itemDirection = itemTransform->transform()->position() - target->position();
    itemDirection.y = 0;
    itemDistance = glm::length(itemDirection);
    const float radius = minimap ? minimap->minimapViewRadius : 0;
    UiImage* picture = image.get();
    // This also catches distance 0, so the angle below is not taken from a zero direction.
    if (itemDistance <= radius) {
        if (picture) picture->SetEnabled(false);
        return;
    }
    if (picture) picture->SetEnabled(true);
    itemAngle = AngleFromHeading(target->forward(), target->right(), itemDirection);
    transform()->SetLocalEulerAngles({0, 0, -itemAngle - 90});
}

KX_REGISTER_CLASS(MinimapIcon);

}  // namespace kx
