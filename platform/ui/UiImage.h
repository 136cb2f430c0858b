#pragma once
// An image: a sprite of a sheet (or plain colour without one), drawn whole (Simple), as nine patches
// that keep the sprite's border unstretched (Sliced), or partly (Filled: a share fillAmount, cut
// horizontally, vertically or as a clock hand sweeping round the centre).
#include <memory>
#include <string>

#include "platform/ui/Graphic.h"
#include "platform/ui/SpriteSheet.h"

namespace kx {

enum class ImageType { Simple, Sliced, Filled };
KX_ENUM_NAMES(ImageType, Simple, Sliced, Filled);
enum class FillMethod { Horizontal, Vertical, Radial360 };
KX_ENUM_NAMES(FillMethod, Horizontal, Vertical, Radial360);

class UiImage : public Graphic {
public:
    std::string spriteSheet;                  // "Sprites/Korvex2Icons"
    std::string sprite;                       // a sprite of that sheet; "" plain colour
    ImageType imageType = ImageType::Simple;  // "type" names the component in scene data
    FillMethod fillMethod = FillMethod::Horizontal;
    // Where the fill starts. Horizontal: 0 left, 1 right. Vertical: 0 bottom, 1 top.
    // Radial360: 0 bottom, 1 right, 2 top, 3 left.
    int32_t fillOrigin = 0;
    float fillAmount = 1;       // 0 to 1
    bool fillClockwise = true;  // Radial360
    bool preserveAspect = false;

    // Shows a sprite (nullptr: none, plain colour). Keeps the names fields in step.
    void SetSprite(const Sprite* s);
    // The sprite shown, looked up from the name fields when they changed (a missing one is logged
    // once and shows plain colour).
    const Sprite* currentSprite();
    void SetFillAmount(float amount) { fillAmount = Math::Clamp01(amount); }
    // The rectangle takes the sprite's size in pixels (one canvas unit per sprite pixel).
    void SetNativeSize();

    void Populate(UiMesh& mesh, const UiRect& rect) override;

private:
    void Filled(UiMesh& mesh, const UiRect& r, const Vec4& uv, const Color& c, float amount);
    std::shared_ptr<const SpriteSheet> sheet_;
    const Sprite* resolved_ = nullptr;
    std::string resolvedSheet_, resolvedName_;
};
KX_FIELDS_EXTEND(UiImage, Graphic, spriteSheet, sprite, imageType, fillMethod, fillOrigin, fillAmount,
                 fillClockwise, preserveAspect);

}  // namespace kx
