#pragma once
// A text element: shaped, ordered and wrapped by TextLayout in its rectangle, drawn from the glyph
// atlas at the screen's pixel size, with an optional outline (four offset copies) and shadow.
#include <memory>
#include <string>

#include "platform/ui/Graphic.h"
#include "platform/ui/TextLayout.h"

namespace kx {

class Text : public Graphic {
public:
    std::string text;
    std::string font = "Sans";  // a family of data/Fonts/Fonts.json
    float fontSize = 24;        // canvas units per em
    TextAnchor alignment = TextAnchor::UpperLeft;
    bool wrap = true;
    bool bestFit = false;
    int32_t minSize = 10;
    int32_t maxSize = 40;
    float lineSpacing = 1.0f;
    bool outline = false;
    Color outlineColor{0, 0, 0, 0.5f};
    Vec2 outlineDistance{1, 1};
    bool shadow = false;
    Color shadowColor{0, 0, 0, 0.5f};
    Vec2 shadowDistance{1, -1};

    // The layout in the current rectangle (kept until the text, a setting or the size changes).
    const TextLayoutResult& layout();
    // The width and height the text needs at its size without wrapping limits on height.
    Vec2 preferredSize();

    void Populate(UiMesh& mesh, const UiRect& rect) override;

private:
    const TextLayoutResult& LayoutIn(Vec2 box);
    TextSettings Settings(Vec2 box);
    std::shared_ptr<const Font> font_;
    std::string fontName_;
    bool fontLooked_ = false;
    TextLayoutResult cached_;
    Vec2 preferred_{0, 0};  // for preferredText_ in preferredFont_ at preferredSize_
    std::string preferredText_;
    std::shared_ptr<const Font> preferredFont_;
    float preferredSize_ = -1, preferredSpacing_ = -1;
    std::string cachedText_;
    TextSettings cachedSettings_;
    bool hasCache_ = false;
};
KX_FIELDS_EXTEND(Text, Graphic, text, font, fontSize, alignment, wrap, bestFit, minSize, maxSize, lineSpacing,
                 outline, outlineColor, outlineDistance, shadow, shadowColor, shadowDistance);

}  // namespace kx
