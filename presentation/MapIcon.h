#pragma once
// A tracked thing's mark on the "Map" layer: it follows the thing across the map plane at the
// height it was given, and goes on the first frame after the thing is gone.
#include "platform/Component.h"
#include "platform/Fields.h"

namespace kx {

class MapIcon : public Behaviour {
public:
    Ref<GameObject> itemTransform;  // the tracked thing
    bool staticItem = false;        // set on the template: the icon is placed once and never moves
    float initialHeight = 0;

    void Start() override;
    void Update() override;

private:
    bool tracked_ = false;  // it was given a thing: a thing gone later means destroy
    bool placed_ = false;
};
KX_FIELDS(MapIcon, staticItem, initialHeight);

}  // namespace kx
