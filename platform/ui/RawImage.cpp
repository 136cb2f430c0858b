#include "platform/ui/RawImage.h"

#include <cmath>

#include "platform/render/Camera.h"
#include "platform/ui/UiMesh.h"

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
    const Vec4 uv{uvRect.x, v0, uvRect.x + uvRect.z, v1};
    if (!round) {
        mesh.Quad(rect, uv, drawColor());
        return;
    }
    // A fan from the centre; each rim point takes the texture coordinate of where it lies.
    const Color c = drawColor();
    const auto vertex = [&](float s, float t) {  // s, t from 0 to 1 across the rectangle
        return UiVertex{{rect.x + s * rect.width, rect.y + t * rect.height},
                        {uv.x + s * (uv.z - uv.x), uv.w + t * (uv.y - uv.w)},
                        c};
    };
    const UiVertex centre = vertex(0.5f, 0.5f);
    for (int i = 0; i < kRoundSegments; ++i) {
        const float a0 = 2 * Math::Pi * float(i) / kRoundSegments,
                    a1 = 2 * Math::Pi * float(i + 1) / kRoundSegments;
        mesh.Triangle(centre, vertex(0.5f + 0.5f * std::cos(a0), 0.5f + 0.5f * std::sin(a0)),
                      vertex(0.5f + 0.5f * std::cos(a1), 0.5f + 0.5f * std::sin(a1)));
    }
}

KX_REGISTER_CLASS(RawImage);

}  // namespace kx
