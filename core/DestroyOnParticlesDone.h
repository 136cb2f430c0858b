#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "platform/Component.h"
#include "platform/Fields.h"
#include "platform/Object.h"

namespace kx {

class ParticleSystem;

// Returns a pooled effect to its pool once all its particle systems have finished.
class DestroyOnParticlesDone : public Behaviour {
public:
    std::string prefab;  // the pool to return to
    std::vector<Ref<ParticleSystem>> systems;

    // Stores the pool and collects every particle system below the object (inactive ones too),
    // turning their looping off so they end.
    void Initialize(std::string_view pool);
    void Update() override;
};
KX_FIELDS(DestroyOnParticlesDone, prefab);

}  // namespace kx
