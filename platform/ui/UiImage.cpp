/*
 * Turns the image's fields into textured triangles on a UiMesh. Populate asks currentSprite for
 * the sprite, fits the rectangle to its aspect if wanted, then emits one quad, nine patches or,
 * through Filled, a cropped quad or a fan. SetSprite and currentSprite share the resolved names as
 * a cache key, so writing to the public name fields takes effect at the next currentSprite call.
 */
#include "platform/ui/UiImage.h"

#include <algorithm>
#include <cmath>

#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/ui/RectTransform.h"

namespace kx {

void UiImage::SetSprite(const Sprite* s) {
    resolved_ = s;
    // The sprite is kept as a raw pointer, so the shared pointer to its sheet is held beside it.
    sheet_ = s && s->sheet ? Sprites::Sheet(s->sheet->path) : nullptr;
    spriteSheet = s && s->sheet ? s->sheet->path : "";
    sprite = s ? s->name : "";
    // Marking these names as resolved makes currentSprite return the given pointer instead of
    // looking it up again.
    resolvedSheet_ = spriteSheet;
    resolvedName_ = sprite;
}

const Sprite* UiImage::currentSprite() {
    if (spriteSheet != resolvedSheet_ || sprite != resolvedName_) {
        // Stored before the lookup, so a failed one counts as resolved too: it is neither retried
        // nor logged again until a name changes.
        resolvedSheet_ = spriteSheet;
        resolvedName_ = sprite;
        resolved_ = nullptr;
        sheet_ = nullptr;
        if (!sprite.empty()) {
            if (spriteSheet.empty()) {
                Log::Warning("[UiImage] " + gameObject()->name() + ": sprite " + sprite +
                             " without a spriteSheet");
            } else if ((resolved_ = Sprites::Find(spriteSheet, sprite))) {
                sheet_ = Sprites::Sheet(spriteSheet);
            }
        }
    }
    return resolved_;
}

void UiImage::SetNativeSize() {
    const Sprite* s = currentSprite();
    RectTransform* rt = GetComponent<RectTransform>();
    // Without a sprite there is no size to take, and the rectangle stays as it is.
    if (!s || !rt) return;
    rt->SetSizeWithCurrentAnchors(0, float(s->width));
    rt->SetSizeWithCurrentAnchors(1, float(s->height));
}

namespace {

// With uv (0.2, 0.1, 0.4, 0.3), the lower half (v0 = 0, v1 = 0.5) gives a top of 0.2 and a bottom
// of 0.3.
Vec4 Sub(const Vec4& uv, float u0, float v0, float u1, float v1) {
    // Shares of the sprite, v0/v1 from the bottom (canvas y up), to atlas coordinates (v from the top).
    return {Math::Lerp(uv.x, uv.z, u0), Math::Lerp(uv.w, uv.y, v1), Math::Lerp(uv.x, uv.z, u1),
            Math::Lerp(uv.w, uv.y, v0)};
}

// The point where a ray from the centre at angle (radians, y up) leaves the square [-1, 1]^2.
Vec2 SquareEdge(float angle) {
    const Vec2 d(std::cos(angle), std::sin(angle));
    // Dividing by the larger component puts it at 1 or -1: 45 degrees gives (1, 1), 30 degrees
    // about (1, 0.58). For a unit direction that divisor is at least about 0.7, never zero.
    return d / std::max(std::abs(d.x), std::abs(d.y));
}

}  // namespace

void UiImage::Filled(UiMesh& mesh, const UiRect& r, const Vec4& uv, const Color& c, float amount) {
    // Also keeps sweep below from being zero, which the corner search divides by.
    if (amount <= 0) return;
    if (fillMethod == FillMethod::Horizontal || fillMethod == FillMethod::Vertical) {
        const bool horizontal = fillMethod == FillMethod::Horizontal;
        const bool fromEnd = fillOrigin == 1;
        // The same shares cut rectangle and texture, so the picture is cropped, not squeezed. An
        // amount of 0.25 from the end gives 0.75 to 1: of a width of 200, the last 50.
        float a0 = fromEnd ? 1 - amount : 0, a1 = fromEnd ? 1 : amount;
        UiRect part = r;
        Vec4 partUv;
        if (horizontal) {
            part.x = r.x + r.width * a0;
            part.width = r.width * (a1 - a0);
            partUv = Sub(uv, a0, 0, a1, 1);
        } else {
            part.y = r.y + r.height * a0;
            part.height = r.height * (a1 - a0);
            partUv = Sub(uv, 0, a0, 1, a1);
        }
        mesh.Quad(part, partUv, c);
        return;
    }
    // Radial: a fan from the centre through the rectangle's edge, from the origin's direction.
    const float starts[4] = {-0.5f * Math::Pi, 0.0f, 0.5f * Math::Pi, Math::Pi};  // bottom, right, top, left
    const float start = starts[std::clamp(fillOrigin, 0, 3)];
    // Angles grow counter-clockwise with y up, so a clockwise sweep is negative.
    const float sweep = std::min(amount, 1.0f) * 2 * Math::Pi * (fillClockwise ? -1.0f : 1.0f);
    std::vector<float> angles{start};
    // The square's corners crossed on the way keep the fan on the rectangle's edge.
    for (int k = 0; k < 4; ++k) {
        const float corner = 0.25f * Math::Pi + 0.5f * Math::Pi * float(k);
        // Start plus sweep can lie between -2.5 pi and 3 pi, so each corner is tried at several
        // whole turns.
        for (int turn = -2; turn <= 2; ++turn) {
            const float a = corner + 2 * Math::Pi * float(turn);
            // The share of the sweep done at this corner; dividing by the signed sweep serves both
            // directions. Half a turn clockwise from the bottom meets corners at 0.25 and 0.75.
            const float rel = (a - start) / sweep;
            if (rel > 0 && rel < 1) angles.push_back(a);
        }
    }
    // Ordered by progress along the sweep, not by angle, with the start left in first place.
    std::sort(angles.begin() + 1, angles.end(),
              [&](float x, float y) { return (x - start) / sweep < (y - start) / sweep; });
    angles.erase(std::unique(angles.begin(), angles.end()), angles.end());
    angles.push_back(start + sweep);
    const Vec2 centre = r.center(), half = r.size() * 0.5f;
    auto vertex = [&](Vec2 unit) {
        const Vec2 p = centre + unit * half;
        const float s = (unit.x + 1) * 0.5f, t = (unit.y + 1) * 0.5f;
        return UiVertex{p, {Math::Lerp(uv.x, uv.z, s), Math::Lerp(uv.w, uv.y, t)}, c};
    };
    const UiVertex mid = vertex({0, 0});
    for (size_t i = 0; i + 1 < angles.size(); ++i)
        mesh.Triangle(mid, vertex(SquareEdge(angles[i])), vertex(SquareEdge(angles[i + 1])));
}

void UiImage::Populate(UiMesh& mesh, const UiRect& rect) {
    const Sprite* s = currentSprite();
    UiTexture tex;
    Vec4 uv(0, 0, 1, 1);
    if (s) {
        tex.kind = UiTexture::Kind::Sheet;
        tex.sheet = s->sheet;
        uv = s->uv();
    }
    mesh.SetTexture(tex);
    const Color c = drawColor();
    UiRect r = rect;
    // Sliced is left out because its patches adapt to a rectangle of any shape.
    if (preserveAspect && s && s->width > 0 && s->height > 0 && imageType != ImageType::Sliced) {
        const float aspect = float(s->width) / float(s->height);
        // Too wide a rectangle loses width, otherwise height, and the rest is centred. A square
        // sprite in 200 by 50 becomes 50 wide, moved 75 to the right.
        if (r.width / std::max(r.height, 1e-6f) > aspect) {
            const float w = r.height * aspect;
            r.x += (r.width - w) * 0.5f;
            r.width = w;
        } else {
            const float h = r.width / aspect;
            r.y += (r.height - h) * 0.5f;
            r.height = h;
        }
    }
    switch (imageType) {
        case ImageType::Simple:
            mesh.Quad(r, uv, c);
            break;
        case ImageType::Filled:
            Filled(mesh, r, uv, c, Math::Clamp01(fillAmount));
            break;
        case ImageType::Sliced: {
            if (!s || s->border == Vec4(0)) {
                mesh.Quad(r, uv, c);
                break;
            }
            // Borders in canvas units (one per sprite pixel), shrunk evenly when the rectangle is smaller.
            Vec4 b = s->border;
            // Left and right borders of 20 each in a width of 30 give 0.75: both shrink to 15 and
            // the middle column vanishes. The tiny minimum avoids dividing by zero when an axis
            // has no border.
            const float fx = std::min(1.0f, r.width / std::max(b.x + b.z, 1e-6f));
            const float fy = std::min(1.0f, r.height / std::max(b.y + b.w, 1e-6f));
            const float xs[4] = {r.x, r.x + b.x * fx, r.x + r.width - b.z * fx, r.x + r.width};
            const float ys[4] = {r.y, r.y + b.y * fy, r.y + r.height - b.w * fy, r.y + r.height};
            // Texture cuts use the unshrunk border, so a narrowed patch still shows its whole part
            // of the sprite.
            const float us[4] = {0, b.x / float(s->width), 1 - b.z / float(s->width), 1};
            const float vs[4] = {0, b.y / float(s->height), 1 - b.w / float(s->height), 1};
            for (int i = 0; i < 3; ++i)
                for (int j = 0; j < 3; ++j) {
                    const UiRect cell{xs[i], ys[j], xs[i + 1] - xs[i], ys[j + 1] - ys[j]};
                    // A side without a border, or a middle squeezed away, leaves cells with no
                    // area.
                    if (cell.width <= 0 || cell.height <= 0) continue;
                    mesh.Quad(cell, Sub(uv, us[i], vs[j], us[i + 1], vs[j + 1]), c);
                }
            break;
        }
    }
}

KX_REGISTER_CLASS(UiImage);

}  // namespace kx
