// Images: fill amounts and methods, sliced borders, and the geometry they hand the renderer.
#include <cmath>

#include "platform/render/Camera.h"
#include "platform/ui/RawImage.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/UiImage.h"
#include "platform/ui/UiTree.h"
#include "tests/ui/UiFixture.h"

namespace kx {
namespace {

using test::UiTest;

// Builds one canvas into a UiMesh and measures the result: vertex counts, bounds, area, texture
// coordinates, colours and batches. SetUp makes a 200 x 100 image whose rectangle gives the
// expected numbers, a test changes its fields, and Build then collects the canvas into a fresh
// mesh. A mesh taken earlier is therefore out of date after a field changes, and the tests build
// again. Area and Centroid read the vertices as a plain triangle list, so their answers don't
// depend on how a shape was cut, as long as its triangles don't overlap.
float Area(const UiMesh& m) {
    float a = 0;
    // Writing the bound as i + 2 < size keeps an empty mesh out of the loop; size() - 2 would wrap
    // round, being unsigned.
    for (size_t i = 0; i + 2 < m.vertices.size(); i += 3) {
        const Vec2 p = m.vertices[i].position, q = m.vertices[i + 1].position, r = m.vertices[i + 2].position;
        // Half the cross product of two edges is the triangle's signed area. Without the abs,
        // triangles wound in opposite directions would cancel out.
        a += std::abs((q.x - p.x) * (r.y - p.y) - (r.x - p.x) * (q.y - p.y)) * 0.5f;
    }
    return a;
}

// Averages the triangles' centres weighted by area. A plain average would shift with the number of
// slivers a fill is cut into, not just with the place it covers.
Vec2 Centroid(const UiMesh& m) {
    Vec2 c(0);
    float total = 0;
    for (size_t i = 0; i + 2 < m.vertices.size(); i += 3) {
        const Vec2 p = m.vertices[i].position, q = m.vertices[i + 1].position, r = m.vertices[i + 2].position;
        const float a = std::abs((q.x - p.x) * (r.y - p.y) - (r.x - p.x) * (q.y - p.y)) * 0.5f;
        c += (p + q + r) / 3.0f * a;
        total += a;
    }
    // With no area the sum is still (0, 0) and is returned as it is, which avoids dividing by
    // zero.
    return total > 0 ? c / total : c;
}

struct ImageFixture : UiTest {
    UiImage* image = nullptr;
    Canvas* canvas = nullptr;
    void SetUp() override {
        UiTest::SetUp();
        canvas = MakeCanvas();
        // 200 x 100 with its bottom left at (100, 100).
        RectTransform* rt =
            MakeRect("Bar", canvas->gameObject(), {0, 0}, {0, 0}, {100, 100}, {200, 100}, {0, 0});
        image = rt->gameObject()->AddComponent<UiImage>();
    }
    UiMesh Build() {
        UiMesh m;
        UiTree::Build(*canvas, m);
        return m;
    }
};

// A fully transparent image (a finished fade) hands the renderer nothing to blend; any alpha
// above zero is drawn.
TEST_F(ImageFixture, FullyTransparentImagesBuildNoTriangles) {
    const std::pair<float, size_t> cases[] = {{0.0f, 0u}, {0.01f, 6u}, {1.0f, 6u}};
    for (const auto& [alpha, vertices] : cases) {
        image->color = {0, 0, 0, alpha};
        EXPECT_EQ(Build().vertices.size(), vertices) << "alpha " << alpha;
    }
}

TEST_F(ImageFixture, LinearFillsCoverTheirShareFromTheirOrigin) {
    struct Case {
        FillMethod method;
        int origin;
        float amount;
        // The expected bounds. A fill of 0.3 across 200 units is 60 wide, so origin 1 starts at
        // 300 - 60 = 240; 0.25 of the height is 25, so origin 1 starts at 200 - 25 = 175.
        UiRect covered;
    } cases[] = {
        {FillMethod::Horizontal, 0, 0.3f, {100, 100, 60, 100}},
        {FillMethod::Horizontal, 1, 0.3f, {240, 100, 60, 100}},
        {FillMethod::Vertical, 0, 0.25f, {100, 100, 200, 25}},
        {FillMethod::Vertical, 1, 0.25f, {100, 175, 200, 25}},
        {FillMethod::Horizontal, 0, 1.0f, {100, 100, 200, 100}},
        {FillMethod::Horizontal, 0, 1.7f, {100, 100, 200, 100}},  // clamped
    };
    image->imageType = ImageType::Filled;
    for (const Case& k : cases) {
        image->fillMethod = k.method;
        image->fillOrigin = k.origin;
        image->fillAmount = k.amount;
        const UiMesh m = Build();
        // Stops here on an empty mesh, whose bounds would otherwise stay at their huge starting
        // values and give a confusing mismatch.
        ASSERT_EQ(m.vertices.size(), 6u);
        // The bounds start inside out, so the first vertex replaces both.
        Vec2 lo(1e9f), hi(-1e9f);
        for (const UiVertex& v : m.vertices) {
            lo = glm::min(lo, v.position);
            hi = glm::max(hi, v.position);
        }
        EXPECT_EQ((UiRect{lo.x, lo.y, hi.x - lo.x, hi.y - lo.y}), k.covered)
            << int(k.method) << " " << k.origin;
    }
    // The last case leaves a horizontal fill behind. Zero and negative amounts must both give no
    // triangles at all, not a quad of zero width.
    image->fillAmount = 0;
    EXPECT_TRUE(Build().vertices.empty());
    image->fillAmount = -1;
    EXPECT_TRUE(Build().vertices.empty());
}

TEST_F(ImageFixture, RadialFillSweepsFromItsOriginInEitherDirection) {
    image->imageType = ImageType::Filled;
    image->fillMethod = FillMethod::Radial360;
    // Every eighth of a turn ends on a corner or an edge's middle, so the area is the same share.
    for (float amount : {0.125f, 0.25f, 0.5f, 0.625f, 0.875f, 1.0f}) {
        image->fillAmount = amount;
        // From the bottom middle to a corner is a triangle of base 100 and height 50, so 2500, one
        // eighth of 20000. The next eighth, up to the side's middle, has base 50 and height 100:
        // 2500 again. Other amounts would not be proportional in a rectangle that isn't square.
        EXPECT_NEAR(Area(Build()), amount * 200 * 100, 1e-1f) << amount;
    }
    struct Case {
        int origin;
        bool clockwise;
        Vec2 side;  // where the first quarter lies from the centre (200, 150)
    } cases[] = {
        {0, true, {-1, -1}},                      // from the bottom towards the left
        {0, false, {1, -1}},  {2, true, {1, 1}},  // from the top towards the right
        {1, true, {1, -1}},                       // from the right downwards
        {3, false, {-1, -1}},
    };
    image->fillAmount = 0.25f;
    for (const Case& k : cases) {
        image->fillOrigin = k.origin;
        image->fillClockwise = k.clockwise;
        // A quarter fill covers a 100 x 50 quadrant, so its centroid lies 50 across and 25 up or
        // down from the centre. Multiplying by the expected sign makes the right quadrant positive
        // on both axes, and 10 leaves a margin.
        const Vec2 c = Centroid(Build()) - Vec2(200, 150);
        EXPECT_GT(c.x * k.side.x, 10) << k.origin << " " << k.clockwise;
        EXPECT_GT(c.y * k.side.y, 10) << k.origin << " " << k.clockwise;
    }
}

TEST_F(ImageFixture, FilledSpriteUsesTheMatchingPartOfItsPicture) {
    image->spriteSheet = "Sprites/Korvex2Interface";
    image->sprite = "Bar";
    image->imageType = ImageType::Filled;
    image->fillAmount = 0.5f;
    const Sprite* s = image->currentSprite();
    ASSERT_NE(s, nullptr);
    const Vec4 uv = s->uv();
    const UiMesh m = Build();
    float uMax = 0;
    for (const UiVertex& v : m.vertices) uMax = std::max(uMax, v.uv.x);
    // uv.x and uv.z are taken as the picture's left and right edges, so half a fill must end
    // midway between them. Squeezing the whole picture into the filled half would reach uv.z
    // instead. The test sets neither method nor origin and so relies on the defaults filling from
    // the left.
    EXPECT_NEAR(uMax, (uv.x + uv.z) / 2, 1e-6f);
    ASSERT_EQ(m.batches.size(), 1u);
    EXPECT_EQ(m.batches[0].texture.kind, UiTexture::Kind::Sheet);
}

TEST_F(ImageFixture, SlicedKeepsTheBorderAndStretchesTheMiddle) {
    image->spriteSheet = "Sprites/Korvex2Interface";
    image->sprite = "Panel";  // 48 x 48, borders of 16
    image->imageType = ImageType::Sliced;
    const UiMesh m = Build();
    // Three by three cells, with two triangles in each.
    ASSERT_EQ(m.vertices.size(), 9u * 6u);
    // The first cell is the bottom-left corner: 16 x 16 however large the panel.
    Vec2 hi(-1e9f);
    for (size_t i = 0; i < 6; ++i) hi = glm::max(hi, m.vertices[i].position);
    EXPECT_EQ(hi, Vec2(116, 116));
    // The cells' areas add up to the whole panel: (16 + 168 + 16) x (16 + 68 + 16). A gap would
    // lower the sum and an overlap would raise it.
    EXPECT_NEAR(Area(m), 200 * 100, 1e-2f);
    // Replaces the 200 x 100 size with the sprite's own.
    image->SetNativeSize();
    EXPECT_EQ(image->GetComponent<RectTransform>()->size(), Vec2(48, 48));
}

TEST_F(ImageFixture, AMissingSpriteIsNamedAndDrawsPlainColour) {
    image->spriteSheet = "Sprites/Korvex2Interface";
    image->sprite = "NoSuchSprite";
    // Capture has to start before the build, since drawing is what looks up the sprite and logs
    // the failure.
    Log::StartCapture();
    const UiMesh m = Build();
    const auto lines = Log::StopCapture();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].message.find("NoSuchSprite"), std::string::npos);
    EXPECT_NE(lines[0].message.find("Korvex2Interface"), std::string::npos);
    ASSERT_EQ(m.batches.size(), 1u);
    EXPECT_EQ(m.batches[0].texture.kind, UiTexture::Kind::White);
    Build();  // logged once, not every frame
    EXPECT_TRUE(Log::Captured().empty());
}

TEST_F(ImageFixture, RawImageShowsACamerasRenderTargetOrATexture) {
    GameObject* camGo = GameObject::Create("MapCamera");
    Camera* cam = camGo->AddComponent<Camera>();
    cam->targetTexture = std::make_shared<RenderTarget>();
    RawImage* raw = MakeRect("Radar", canvas->gameObject(), {1, 1}, {1, 1}, {-80, -80}, {128, 128})
                        ->gameObject()
                        ->AddComponent<RawImage>();
    raw->camera = cam;
    UiMesh m = Build();
    // Batch 0 is the fixture's own image and batch 1 the raw image; their textures differ, so they
    // can't share one.
    ASSERT_EQ(m.batches.size(), 2u);
    EXPECT_EQ(m.batches[1].texture.kind, UiTexture::Kind::Target);
    EXPECT_EQ(m.batches[1].texture.target, cam->targetTexture);
    // The camera is cleared before the texture name is set, so that the name alone decides what is
    // drawn.
    raw->camera = nullptr;
    raw->texture = "World/Road_Texture";
    m = Build();
    EXPECT_EQ(m.batches[1].texture.kind, UiTexture::Kind::Named);
}

// A radar's picture: only the disc inside the rectangle, each point showing the part of the
// picture under it.
TEST_F(ImageFixture, ARoundRawImageDrawsTheInscribedDisc) {
    GameObject* camGo = GameObject::Create("MapCamera");
    Camera* cam = camGo->AddComponent<Camera>();
    cam->targetTexture = std::make_shared<RenderTarget>();
    RectTransform* rt =
        MakeRect("Radar", canvas->gameObject(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 200});
    RawImage* raw = rt->gameObject()->AddComponent<RawImage>();
    raw->camera = cam;
    raw->round = true;
    const UiMesh m = Build();
    ASSERT_EQ(m.batches.size(), 2u);
    // Each segment is a separate triangle of three vertices, with no shared indices.
    ASSERT_EQ(m.batches[1].count, size_t(3 * RawImage::kRoundSegments));
    const Vec2 centre = rt->CanvasRect().center();
    // topV starts outside the valid range, so the last check fails if no vertex reaches the top of
    // the disc.
    float farthest = 0, topV = -1;
    // A batch's first and count index the shared vertex list; starting at zero would take in the
    // fixture's image as well.
    for (size_t i = m.batches[1].first; i < m.batches[1].first + m.batches[1].count; ++i) {
        const UiVertex& v = m.vertices[i];
        const Vec2 d = v.position - centre;
        farthest = std::max(farthest, glm::length(d));
        // The picture maps straight onto the rectangle: u across, v up (a target's rows from the bottom).
        EXPECT_NEAR(v.uv.x, 0.5f + d.x / 200, 1e-4f);
        EXPECT_NEAR(v.uv.y, 0.5f + d.y / 200, 1e-4f);
        if (d.y > 99.9f) topV = v.uv.y;
    }
    // The radius is half of 200, while a corner of the rectangle would be about 141 from the
    // centre.
    EXPECT_NEAR(farthest, 100, 1e-3f);  // never into the corners
    EXPECT_NEAR(topV, 1, 1e-4f);
}

// Vertex colours by height, as a gradient over a text or an image does.
class HeightTint : public UiMeshModifier {
public:
    // Vertices arrive in canvas coordinates but the rect is in the object's own, so its bottom and
    // top go through toCanvas before they are compared. For the fixture's image, y = 100 gives t =
    // 0 and red, y = 200 gives t = 1 and blue.
    void ModifyMesh(std::span<UiVertex> vertices, const UiRect& rect, const UiMatrix& toCanvas) override {
        const float bottom = Apply(toCanvas, rect.min()).y, top = Apply(toCanvas, rect.max()).y;
        for (UiVertex& v : vertices) {
            const float t = (v.position.y - bottom) / (top - bottom);
            v.color = Math::Lerp(Color(1, 0, 0, 1), Color(0, 0, 1, 1), t);
        }
    }
};

TEST_F(ImageFixture, AMeshModifierRecoloursOnlyItsObjectsTriangles) {
    RectTransform* other =
        MakeRect("Other", canvas->gameObject(), {0, 0}, {0, 0}, {500, 100}, {50, 50}, {0, 0});
    other->gameObject()->AddComponent<UiImage>();
    image->gameObject()->AddComponent<HeightTint>();
    const UiMesh m = Build();
    ASSERT_EQ(m.vertices.size(), 12u);
    for (size_t i = 0; i < 6; ++i) {
        const UiVertex& v = m.vertices[i];
        // A plain quad has vertices just at the bottom and top edges, so the colours are the pure
        // ends of the gradient.
        EXPECT_EQ(v.color, v.position.y == 100 ? Color(1, 0, 0, 1) : Color(0, 0, 1, 1)) << i;
    }
    for (size_t i = 6; i < 12; ++i) EXPECT_EQ(m.vertices[i].color, Color(1, 1, 1, 1)) << "the other image";
}

TEST_F(ImageFixture, MasksClipWhatTheyHoldAndHiddenObjectsDrawNothing) {
    image->gameObject()->AddComponent<RectMask>();
    // Anchors spanning the parent with zero size make the inner image fill the mask's rectangle
    // exactly.
    RectTransform* inner = MakeRect("Inner", image->gameObject(), {0, 0}, {1, 1}, {0, 0}, {0, 0});
    inner->gameObject()->AddComponent<UiImage>();
    UiMesh m = Build();
    ASSERT_EQ(m.batches.size(), 1u);  // one texture, one clip: one batch
    EXPECT_TRUE(m.batches[0].clipped);
    // The clip is the mask's own canvas rectangle, and the image on the masking object falls in
    // the same batch.
    EXPECT_EQ(m.batches[0].clip, (UiRect{100, 100, 200, 100}));
    EXPECT_EQ(m.vertices.size(), 12u);
    // Hides the child first and then the parent's image, so the vertices drop from 12 to 6 to none
    // and each step shows one cause.
    inner->gameObject()->SetActive(false);
    EXPECT_EQ(Build().vertices.size(), 6u);
    image->SetEnabled(false);
    EXPECT_TRUE(Build().vertices.empty());
}

}  // namespace
}  // namespace kx
