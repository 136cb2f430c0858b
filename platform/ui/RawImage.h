#pragma once
// A picture that is not a sprite: a texture recipe by name, or what a camera draws into its render
// target (the radar's top-down view).
#include <memory>
#include <string>

#include "platform/Object.h"
#include "platform/ui/Graphic.h"

namespace kx {

class Camera;
struct RenderTarget;

class RawImage : public Graphic {
public:
    std::string texture;                   // "World/Road_Texture"; used when no target or camera is set
    Vec4 uvRect{0, 0, 1, 1};               // x, y, width, height of the texture shown (y from the bottom)
    Ref<Camera> camera;                    // shows this camera's render target
    std::shared_ptr<RenderTarget> target;  // shows this render target
    bool round = false;                    // only the disc inscribed in the rectangle (a radar)
    static constexpr int kRoundSegments = 48;

    // The render target shown, if any (the camera's when set).
    std::shared_ptr<RenderTarget> currentTarget() const;
    void Populate(UiMesh& mesh, const UiRect& rect) override;
};
KX_FIELDS_EXTEND(RawImage, Graphic, texture, uvRect, round);

}  // namespace kx
