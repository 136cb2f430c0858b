#pragma once
// The triangles an interface frame is drawn with, in canvas units, grouped in batches of one texture
// and one clip rectangle. Built without a GL context, so headless tests can read what would be drawn;
// the renderer only uploads and draws it.
#include <memory>
#include <string>
#include <vector>

#include "platform/Math.h"
#include "platform/ui/UiRect.h"

namespace kx {

class SpriteSheet;
struct RenderTarget;

struct UiVertex {
    Vec2 position;  // canvas units
    Vec2 uv;        // v from the texture's top row
    Color color;
};

struct UiTexture {
    enum class Kind { White, Sheet, Glyphs, Target, Named };
    Kind kind = Kind::White;
    const SpriteSheet* sheet = nullptr;    // Sheet
    std::shared_ptr<RenderTarget> target;  // Target: a camera's picture
    std::string name;                      // Named: a texture recipe ("World/Road_Texture")
    bool operator==(const UiTexture& o) const {
        return kind == o.kind && sheet == o.sheet && target == o.target && name == o.name;
    }
};

struct UiBatch {
    UiTexture texture;
    bool clipped = false;
    UiRect clip;       // canvas units, when clipped
    size_t first = 0;  // vertex index
    size_t count = 0;  // vertices (three per triangle)
};

class UiMesh {
public:
    std::vector<UiVertex> vertices;
    std::vector<UiBatch> batches;
    float scaleFactor = 1;  // screen pixels per canvas unit of the canvas being built

    // Positions given to Triangle and Quad are in the current element's own space.
    void SetMatrix(const UiMatrix& m) { matrix_ = m; }
    void SetTexture(const UiTexture& texture) { texture_ = texture; }
    void PushClip(const UiRect& canvasRect);
    void PopClip();
    bool clipped() const { return !clips_.empty(); }
    const UiRect& clip() const { return clips_.back(); }

    void Triangle(const UiVertex& a, const UiVertex& b, const UiVertex& c);
    // An axis-aligned quad of the element's space with its texture rectangle (u0, v0 top left, u1, v1
    // bottom right).
    void Quad(const UiRect& r, const Vec4& uv, const Color& color);

    void Clear();

private:
    UiBatch& Current();
    UiMatrix matrix_{1.0f};
    UiTexture texture_;
    std::vector<UiRect> clips_;
};

}  // namespace kx
