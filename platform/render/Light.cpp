/*
 * Keeps one list of enabled lights, filled and emptied by their enable and disable calls, and one
 * shared set of render settings.
 */
#include "platform/render/Light.h"

#include <algorithm>

namespace kx {

KX_REGISTER_CLASS(Light);

namespace {
std::vector<Light*>& Enabled() {
    static std::vector<Light*> lights;
    return lights;
}
}  // namespace

void Light::OnEnable() {
    Enabled().push_back(this);
}
void Light::OnDisable() {
    std::erase(Enabled(), this);
}
const std::vector<Light*>& Light::All() {
    return Enabled();
}

Light* Light::Sun() {
    for (Light* l : Enabled())
        if (l->type == LightType::Directional) return l;
    return nullptr;
}

RenderSettings& RenderSettings::Current() {
    static RenderSettings settings;
    return settings;
}

// Assigns in place, so references obtained from Current stay valid and see the defaults.
void RenderSettings::Reset() {
    Current() = RenderSettings{};
}

}  // namespace kx
