#pragma once
// A throwable the hero holds ("Explosive" + kind name). This base throws nothing: the kinds derive
// from it and are created by class name.
#include "platform/ClassRegistry.h"
#include "platform/Fields.h"
#include "platform/GameObject.h"

namespace kx {

struct HitData;

enum class EXPLOSIVES { Grenade = 0 };
KX_ENUM_NAMES(EXPLOSIVES, Grenade);

class Explosive : public Reflected {
public:
    virtual void Initialize(GameObject* anOwner) { owner_ = anOwner; }
    virtual void Update(bool /*aFire*/, const HitData& /*aHitData*/) {}
    virtual void Destroy() {}

protected:
    Ref<GameObject> owner_;
};

}  // namespace kx
