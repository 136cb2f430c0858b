#pragma once
// One edge pointer of the radar. Hidden while its thing lies within the radar's view (its map icon
// shows it there); otherwise turned about the radar's centre towards the thing, measured from the
// hero's heading. A north pointer (stickNorth) shows north instead of a thing.
#include "platform/Component.h"
#include "platform/Fields.h"
#include "platform/Math.h"

namespace kx {

class Minimap;
class UiImage;

class MinimapIcon : public Behaviour {
public:
    Ref<Minimap> minimap;
    Ref<GameObject> itemTransform;       // the tracked thing
    Ref<GameObject> mapTargetTransform;  // the map's target, refreshed every frame
    bool stickNorth = false;             // set on the template
    Vec3 itemDirection{0.0f};            // map target to thing, level
    float itemAngle = 0;                 // degrees clockwise from the target's heading, [0, 360)
    float itemDistance = 0;
    Ref<UiImage> image;

    void Awake() override;
    void Update() override;

    void StickNorth();
    void RotateIcon();

    // Degrees clockwise from a heading to a direction, both measured level: a vehicle pitching or
    // rolling does not swing its pointers. In [0, 360).
    static float AngleFromHeading(const Vec3& forward, const Vec3& right, const Vec3& direction);

private:
    bool tracked_ = false;
};
KX_FIELDS(MinimapIcon, stickNorth, itemDirection, itemAngle, itemDistance);

}  // namespace kx
