/*
 * Keeps one process-wide list of the enabled cameras, in the order they were enabled, and turns a
 * camera's pose and lens fields into matrices. OnEnable and OnDisable maintain the list; main and
 * AllByDepth pick from it. WorldToViewportPoint sends a point through the view matrix and then the
 * projection.
 */
#include "platform/render/Camera.h"

#include <algorithm>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/GameObject.h"

namespace kx {

KX_REGISTER_CLASS(Camera);

namespace {
std::vector<Camera*>& Enabled() {
    static std::vector<Camera*> cameras;
    return cameras;
}
}  // namespace

void Camera::OnEnable() {
    Enabled().push_back(this);
}
void Camera::OnDisable() {
    std::erase(Enabled(), this);
}

Mat4 Camera::ViewMatrix() const {
    // The camera's pose without scale: world to camera space, +z ahead, +y up.
    const Transform* t = transform();
    return glm::inverse(glm::translate(Mat4(1.0f), t->position()) * glm::mat4_cast(t->rotation()));
}

Mat4 Camera::ProjectionMatrix(float aspect) const {
    aspect = std::max(aspect, 1e-4f);
    // Far is pushed past near, as equal planes would divide by zero in the projection.
    const float n = std::max(nearClipPlane, 1e-4f), f = std::max(farClipPlane, n + 1e-3f);
    if (orthographic) {
        const float h = orthographicSize, w = h * aspect;
        return glm::orthoLH_NO(-w, w, -h, h, n, f);
    }
    return glm::perspectiveLH_NO(glm::radians(Math::Clamp(fieldOfView, 1.0f, 179.0f)), aspect, n, f);
}

Vec3 Camera::WorldToViewportPoint(const Vec3& world, float aspect) const {
    const Vec4 view = ViewMatrix() * Vec4(world, 1.0f);
    const Vec4 clip = ProjectionMatrix(aspect) * view;
    // In perspective w is the depth ahead, near zero for a point level with the camera. A clearly
    // negative w is kept, so x and y come out mirrored behind the camera: check z first.
    const float w = std::abs(clip.w) > 1e-6f ? clip.w : 1e-6f;
    return {clip.x / w * 0.5f + 0.5f, clip.y / w * 0.5f + 0.5f, view.z};
}

float Camera::CullDistance(int layer) const {
    const float d = layer >= 0 && layer < 32 ? layerCullDistances[size_t(layer)] : 0.0f;
    // A layer can only shorten the range: with a far plane of 1000, 300 gives 300 and 1500 gives
    // 1000.
    return d > 0.0f ? std::min(d, farClipPlane) : farClipPlane;
}

Camera* Camera::main() {
    for (Camera* c : Enabled())
        if (c->gameObject()->CompareTag("MainCamera")) return c;
    return Enabled().empty() ? nullptr : Enabled().front();
}

std::vector<Camera*> Camera::AllByDepth() {
    std::vector<Camera*> out;
    AllByDepth(out);
    return out;
}

void Camera::AllByDepth(std::vector<Camera*>& out) {
    out.assign(Enabled().begin(), Enabled().end());
    // Stable, and in place (std::stable_sort takes a buffer): a handful of cameras.
    for (size_t i = 1; i < out.size(); ++i)
        for (size_t j = i; j > 0 && out[j]->depth < out[j - 1]->depth; --j) std::swap(out[j], out[j - 1]);
}

}  // namespace kx
