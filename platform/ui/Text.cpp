/*
 * Turns a string and its look into textured quads. Populate takes placed glyphs from LayoutIn,
 * fetches each one's slot from the glyph atlas and adds a quad for it, repeating the pass for
 * shadow and outline. LayoutIn and preferredSize each keep their last result, and both get the
 * font through Settings, which looks it up again only when the name changes.
 */
#include "platform/ui/Text.h"

#include <cmath>

#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/ui/Font.h"
#include "platform/ui/GlyphAtlas.h"
#include "platform/ui/RectTransform.h"

namespace kx {

TextSettings Text::Settings(Vec2 box) {
    if (!fontLooked_ || fontName_ != font) {
        // Looked up once per name: a missing family is logged once, not every frame.
        fontLooked_ = true;
        fontName_ = font;
        try {
            font_ = Fonts::Get(font);
        } catch (const std::exception& e) {
            Log::Error(std::string("[Text] ") + gameObject()->name() + ": " + e.what());
            // LayoutText gives an empty result for a null font, so the element draws nothing until
            // the font name changes.
            font_ = nullptr;
        }
    }
    TextSettings s;
    s.font = font_;
    s.size = fontSize;
    s.box = box;
    s.alignment = alignment;
    s.wrap = wrap;
    s.bestFit = bestFit;
    s.minSize = minSize;
    s.maxSize = maxSize;
    s.lineSpacing = lineSpacing;
    return s;
}

// Compares each setting that Settings fills in; one added there must be added here too, or a stale
// layout is returned. The reference is to the single cached result, which the next call with
// another box overwrites.
const TextLayoutResult& Text::LayoutIn(Vec2 box) {
    const TextSettings s = Settings(box);
    const bool same = hasCache_ && cachedText_ == text && cachedSettings_.font == s.font &&
                      cachedSettings_.size == s.size && cachedSettings_.box == s.box &&
                      cachedSettings_.alignment == s.alignment && cachedSettings_.wrap == s.wrap &&
                      cachedSettings_.bestFit == s.bestFit && cachedSettings_.minSize == s.minSize &&
                      cachedSettings_.maxSize == s.maxSize && cachedSettings_.lineSpacing == s.lineSpacing;
    if (!same) {
        cached_ = LayoutText(text, s);
        cachedText_ = text;
        cachedSettings_ = s;
        hasCache_ = true;
    }
    return cached_;
}

const TextLayoutResult& Text::layout() {
    return LayoutIn(RectTransform::RectOf(*gameObject()).size());
}

Vec2 Text::preferredSize() {
    // Layout groups ask every frame; shaping again only when the text or its look changed.
    TextSettings s = Settings({1e6f, 1e6f});
    // Box, alignment, wrap and best fit are not compared, because the extent measured below does
    // not depend on them.
    if (preferredText_ == text && preferredFont_ == s.font && preferredSize_ == fontSize &&
        preferredSpacing_ == lineSpacing)
        return preferred_;
    // Newlines still split the text, so the result is the widest line by the height of all lines.
    s.wrap = false;
    s.bestFit = false;
    preferred_ = LayoutText(text, s).extent;
    preferredText_ = text;
    preferredFont_ = s.font;
    preferredSize_ = fontSize;
    preferredSpacing_ = lineSpacing;
    return preferred_;
}

void Text::Populate(UiMesh& mesh, const UiRect& rect) {
    const TextLayoutResult& l = LayoutIn(rect.size());
    if (l.glyphs.empty()) return;
    UiTexture tex;
    tex.kind = UiTexture::Kind::Glyphs;
    mesh.SetTexture(tex);
    // Glyphs are rasterised at the size they cover on screen, so text stays sharp at any scale.
    const float sf = std::max(mesh.scaleFactor, 1e-3f);
    // Layout baselines run down from the top while the mesh's y runs up: with y = 100 and height =
    // 50, a baseline of 20 lands at 130.
    const float top = rect.y + rect.height;
    auto draw = [&](Vec2 offset, const Color& c) {
        for (const PlacedGlyph& g : l.glyphs) {
            // Size 24 at a scale factor of 1.5 is rasterised at 36 pixels; slot measures are
            // divided by the factor to return to canvas units.
            const GlyphSlot& s = GlyphAtlas::Get(*g.face, g.glyph, int(std::lround(g.size * sf)));
            if (s.width == 0) continue;
            const float x = rect.x + g.x + float(s.left) / sf + offset.x;
            const float yTop = top - g.baseline + float(s.top) / sf + offset.y;
            const float h = float(s.height) / sf;
            mesh.Quad({x, yTop - h, float(s.width) / sf, h}, {s.u0, s.v0, s.u1, s.v1}, c);
        }
    };
    const Color base = drawColor();
    // Shadow and outline are added before the text itself. Their alpha is multiplied by the
    // text's, so all fade together: 0.5 at half opacity gives 0.25.
    if (shadow) draw(shadowDistance, shadowColor * Color(1, 1, 1, base.w));
    if (outline) {
        const Color oc = outlineColor * Color(1, 1, 1, base.w);
        for (Vec2 d : {Vec2(1, 1), Vec2(-1, 1), Vec2(1, -1), Vec2(-1, -1)}) draw(d * outlineDistance, oc);
    }
    draw({0, 0}, base);
}

KX_REGISTER_CLASS(Text);

}  // namespace kx
