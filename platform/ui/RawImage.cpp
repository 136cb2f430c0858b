#include "platform/ui/RawImage.h"

#include "platform/render/Camera.h"

namespace kx {

std::shared_ptr<RenderTarget> RawImage::currentTarget() const {
    if (camera && camera->targetTexture) return camera->targetTexture;
    return target;
}

void RawImage::Populate(UiMesh& mesh, const UiRect& rect) {
    UiTexture tex;
    if (auto t = currentTarget()) {
        tex.kind = UiTexture::Kind::Target;
        tex.target = t;
    } else if (!texture.empty()) {
        tex.kind = UiTexture::Kind::Named;
        tex.name = texture;
    }
    mesh.SetTexture(tex);
    // Render targets hold rows from the bottom (GL's order); recipes from the top.
    const bool bottomUp = tex.kind == UiTexture::Kind::Target;
    const float v0 = bottomUp ? uvRect.y + uvRect.w : 1 - (uvRect.y + uvRect.w);
    const float v1 = bottomUp ? uvRect.y : 1 - uvRect.y;
    mesh.Quad(rect, {uvRect.x, v0, uvRect.x + uvRect.z, v1}, drawColor());
}

KX_REGISTER_CLASS(RawImage);

}  // namespace kx
