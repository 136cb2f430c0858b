/*
 * Lays out UTF-8 text as positioned glyphs. LayoutText decodes it, splits it at newlines and has
 * Shape turn each paragraph into runs with FriBidi and HarfBuzz. Place then breaks lines, puts
 * runs in visual order and aligns them for one font size, so best fit can try many sizes without
 * shaping again. Runs, lines and glyph clusters all use character indices into the decoded text,
 * and advances for line breaking are kept in ems to be independent of size.
 */
#include "platform/ui/TextLayout.h"

#include <fribidi.h>
#include <hb.h>

#include <algorithm>
#include <cmath>

#include "platform/ui/Font.h"

namespace kx {

// A malformed sequence yields U+FFFD for its first byte and decoding resumes at the very next
// byte, so one bad byte does not swallow the valid characters after it.
std::u32string DecodeUtf8(std::string_view s) {
    std::u32string out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size();) {
        const auto b = uint8_t(s[i]);
        // The lead byte's top bits give the number of bytes to follow: 110 means one, 1110 two,
        // 11110 three. A stray continuation byte gives -1.
        const int extra = b < 0x80 ? 0 : (b >> 5) == 6 ? 1 : (b >> 4) == 14 ? 2 : (b >> 3) == 30 ? 3 : -1;
        // The mask keeps the lead byte's payload bits. For C3 A9, C3 & 1F is 3, and shifting by 6
        // and adding 29 gives E9.
        uint32_t cp = extra <= 0 ? b : b & (0x3Fu >> extra);
        bool ok = extra >= 0;
        for (int k = 1; ok && k <= extra; ++k) {
            // The bounds test comes first, so a sequence cut off by the end of the text fails
            // without reading past it.
            ok = i + size_t(k) < s.size() && (uint8_t(s[i + size_t(k)]) >> 6) == 2;
            if (ok) cp = (cp << 6) | (uint8_t(s[i + size_t(k)]) & 0x3Fu);
        }
        out.push_back(ok ? cp : 0xFFFD);
        i += ok ? size_t(extra) + 1 : 1;
    }
    return out;
}

namespace {

struct ShapedGlyph {
    uint32_t glyph;
    uint32_t cluster;
    float advance, dx, dy;  // font units of the run's face
};

struct Run {
    uint32_t start = 0, end = 0;  // characters of the text
    int level = 0;
    const FontFace* face = nullptr;
    float scale = 1;                  // the family's size factor for this face
    std::vector<ShapedGlyph> glyphs;  // visual order within the run (HarfBuzz's output)
};

// Index charAdvance with the character minus start. A cluster's whole advance sits on its first
// character: a ligature of "fi" puts its width on the f and leaves 0 on the i.
struct Paragraph {
    uint32_t start = 0, end = 0;
    bool rtl = false;
    std::vector<Run> runs;
    std::vector<float> charAdvance;  // per character from start, font units scaled to 1 em
};

// A no-break space is not listed, so lines do not break at it.
bool IsSpace(char32_t c) {
    return c == U' ' || c == U'\t' || c == 0x3000;
}

// Splits [start, end) into runs of one embedding level and script, and shapes each.
Paragraph Shape(const std::u32string& text, uint32_t start, uint32_t end, const Font& font) {
    Paragraph p;
    p.start = start;
    p.end = end;
    const auto n = FriBidiStrIndex(end - start);
    p.charAdvance.assign(size_t(n), 0.0f);
    // An empty paragraph has no runs but still becomes one empty line, because BreakLines ends by
    // pushing a line.
    if (n == 0) return p;
    const auto* chars = reinterpret_cast<const FriBidiChar*>(text.data() + start);
    std::vector<FriBidiCharType> types(static_cast<size_t>(n));
    std::vector<FriBidiBracketType> brackets(static_cast<size_t>(n));
    std::vector<FriBidiLevel> levels(static_cast<size_t>(n));
    // The order matters: bracket types are derived from the bidi types, and the embedding levels
    // from both. The levels call also writes the resolved direction back into dir.
    fribidi_get_bidi_types(chars, n, types.data());
    fribidi_get_bracket_types(chars, n, types.data(), brackets.data());
    FriBidiParType dir = FRIBIDI_PAR_ON;  // the first strong character decides
    if (!fribidi_get_par_embedding_levels_ex(types.data(), brackets.data(), n, &dir, levels.data()))
        std::fill(levels.begin(), levels.end(), FriBidiLevel(0));  // out of memory: left to right
    p.rtl = FRIBIDI_IS_RTL(dir);

    hb_unicode_funcs_t* uni = hb_unicode_funcs_get_default();
    std::vector<hb_script_t> scripts(static_cast<size_t>(n));
    for (FriBidiStrIndex i = 0; i < n; ++i) scripts[size_t(i)] = hb_unicode_script(uni, chars[i]);
    // Common and inherited characters (spaces, digits, marks) take their neighbour's script.
    hb_script_t last = HB_SCRIPT_INVALID;
    // The forward pass gives such characters the script before them, leaving only those at the
    // very start unresolved.
    for (auto& s : scripts)
        if (s == HB_SCRIPT_COMMON || s == HB_SCRIPT_INHERITED) {
            if (last != HB_SCRIPT_INVALID) s = last;
        } else {
            last = s;
        }
    // The backward pass gives the leading ones the script that follows. Text with no script of its
    // own, such as "123", ends up as Latin.
    hb_script_t next = HB_SCRIPT_LATIN;
    for (auto it = scripts.rbegin(); it != scripts.rend(); ++it)
        if (*it == HB_SCRIPT_COMMON || *it == HB_SCRIPT_INHERITED)
            *it = next;
        else
            next = *it;

    hb_buffer_t* buf = hb_buffer_create();
    for (FriBidiStrIndex a = 0; a < n;) {
        FriBidiStrIndex b = a + 1;
        while (b < n && levels[size_t(b)] == levels[size_t(a)] && scripts[size_t(b)] == scripts[size_t(a)])
            ++b;
        Run run;
        run.start = start + uint32_t(a);
        run.end = start + uint32_t(b);
        run.level = levels[size_t(a)];
        run.face =
            &font.FaceFor(reinterpret_cast<const uint32_t*>(chars + a), size_t(b - a), scripts[size_t(a)]);
        run.scale = font.ScaleOf(*run.face);
        // Clearing also drops direction, script and language, which is why they are set again for
        // each run.
        hb_buffer_clear_contents(buf);
        // The whole paragraph is the context, so joining sees the neighbours of the run.
        hb_buffer_add_utf32(buf, reinterpret_cast<const uint32_t*>(chars), int(n), unsigned(a), int(b - a));
        // Odd embedding levels read right to left, even ones left to right.
        hb_buffer_set_direction(buf, run.level % 2 ? HB_DIRECTION_RTL : HB_DIRECTION_LTR);
        hb_buffer_set_script(buf, scripts[size_t(a)]);
        hb_buffer_set_language(buf, hb_language_get_default());
        hb_shape(run.face->hb(), buf, nullptr, 0);
        unsigned count = 0;
        const hb_glyph_info_t* info = hb_buffer_get_glyph_infos(buf, &count);
        const hb_glyph_position_t* pos = hb_buffer_get_glyph_positions(buf, &count);
        // Turns font units into ems: an advance of 1000 in a face of 2000 units per em with scale
        // 1.1 becomes 0.55.
        const float em = run.scale / run.face->unitsPerEm();
        for (unsigned i = 0; i < count; ++i) {
            // HarfBuzz counts clusters from the start of the array it was given, here the
            // paragraph. They index charAdvance directly, but need start added to become text
            // indices.
            const ShapedGlyph g{info[i].codepoint, start + info[i].cluster, float(pos[i].x_advance),
                                float(pos[i].x_offset), float(pos[i].y_offset)};
            run.glyphs.push_back(g);
            p.charAdvance[info[i].cluster] += g.advance * em;
        }
        p.runs.push_back(std::move(run));
        a = b;
    }
    hb_buffer_destroy(buf);
    return p;
}

struct LineRange {
    uint32_t a, b;  // characters, b excluded, trailing spaces dropped
};

// Greedy breaking at spaces; a word wider than the line is cut between characters.
std::vector<LineRange> BreakLines(const std::u32string& text, const Paragraph& p, float maxWidth, bool wrap) {
    std::vector<LineRange> lines;
    auto adv = [&](uint32_t i) { return p.charAdvance[i - p.start]; };
    uint32_t lineStart = p.start;
    float width = 0;  // of [lineStart, i) including spaces
    auto push = [&](uint32_t a, uint32_t b) {
        while (b > a && IsSpace(text[b - 1])) --b;
        lines.push_back({a, b});
    };
    uint32_t i = p.start;
    while (i < p.end) {
        // The next word and the spaces after it.
        uint32_t w = i;
        float wordWidth = 0;
        while (w < p.end && !IsSpace(text[w])) wordWidth += adv(w++);
        float spaces = 0;
        uint32_t s = w;
        while (s < p.end && IsSpace(text[s])) spaces += adv(s++);
        // Spaces after a word are left out of the test, so they may hang past the edge. With 10
        // ems and one em per character, "aaaa bbbb cccc" fits two words (5 + 4 = 9) and moves the
        // third down (10 + 4 = 14). Testing width > 0 avoids an empty line before the first word.
        if (wrap && width > 0 && width + wordWidth > maxWidth) {
            push(lineStart, i);
            lineStart = i;
            width = 0;
        }
        if (wrap && wordWidth > maxWidth && width == 0) {
            // Alone and still too wide: cut it where the line is full (never before one character).
            float cut = 0;
            uint32_t k = i;
            while (k < w && (k == i || cut + adv(k) <= maxWidth)) cut += adv(k++);
            // The rest of the word goes round again as a word of its own: 25 characters of one em
            // in 10 ems become lines of 10, 10 and 5.
            if (k < w) {
                push(lineStart, k);
                lineStart = i = k;
                continue;
            }
        }
        width += wordWidth + spaces;
        i = s;
    }
    push(lineStart, p.end);
    return lines;
}

TextLayoutResult Place(const std::u32string& text, const std::vector<Paragraph>& paragraphs,
                       const TextSettings& st, float size) {
    TextLayoutResult out;
    out.size = size;
    // The first face sets the spacing for all lines, so a character drawn from another face does
    // not shift the lines below it.
    const FontFace& metrics = *st.font->faces.front();
    const float em = size / metrics.unitsPerEm();
    const float lineHeight = metrics.lineHeight() * em * st.lineSpacing;
    const float ascent = metrics.ascender() * em;
    // A box 240 wide at size 24 holds 10 ems.
    const float maxWidth = st.box.x / size;  // in ems, as the advances are
    int lineIndex = 0;
    for (const Paragraph& p : paragraphs) {
        for (const LineRange& lr : BreakLines(text, p, maxWidth, st.wrap)) {
            TextLine line;
            line.firstChar = lr.a;
            line.endChar = lr.b;
            line.rightToLeft = p.rtl;
            line.baseline = ascent + float(lineIndex) * lineHeight;
            // The runs on this line, reordered by rule L2: from the highest level down to the lowest
            // odd one, every sequence at that level or above is reversed.
            std::vector<const Run*> runs;
            for (const Run& r : p.runs)
                if (r.end > lr.a && r.start < lr.b) runs.push_back(&r);
            // With no odd level, lowOdd stays above any level present and the reversing loop does
            // not run.
            int high = 0, lowOdd = 1000;
            for (const Run* r : runs) {
                high = std::max(high, r->level);
                if (r->level % 2) lowOdd = std::min(lowOdd, r->level);
            }
            // Runs A, B, C, D at levels 0, 1, 2, 1: level 2 reverses C alone, level 1 reverses B C
            // D, giving A D C B.
            for (int lev = high; lev >= lowOdd && lev > 0; --lev)
                for (size_t i = 0; i < runs.size();) {
                    if (runs[i]->level < lev) {
                        ++i;
                        continue;
                    }
                    size_t j = i;
                    while (j < runs.size() && runs[j]->level >= lev) ++j;
                    std::reverse(runs.begin() + long(i), runs.begin() + long(j));
                    i = j;
                }
            const size_t first = out.glyphs.size();
            float x = 0;
            for (const Run* r : runs) {
                const float k = size * r->scale / r->face->unitsPerEm();
                for (const ShapedGlyph& g : r->glyphs) {
                    // A run may span several lines, so each line takes just the glyphs whose
                    // cluster falls within it. Dropped trailing spaces are skipped as well and do
                    // not count towards the width used for alignment.
                    if (g.cluster < lr.a || g.cluster >= lr.b) continue;
                    PlacedGlyph pg;
                    pg.face = r->face;
                    pg.glyph = g.glyph;
                    pg.size = size * r->scale;
                    // Offsets move this glyph alone, while the advance moves the pen. The vertical
                    // offset is subtracted because baselines grow downwards and font units
                    // upwards.
                    pg.x = x + g.dx * k;
                    pg.baseline = line.baseline - g.dy * k;
                    pg.cluster = g.cluster;
                    pg.line = lineIndex;
                    out.glyphs.push_back(pg);
                    x += g.advance * k;
                }
            }
            line.width = x;
            // Alignment within the box.
            const int column = int(st.alignment) % 3;
            const float shift = column == 0 ? 0 : column == 1 ? (st.box.x - x) * 0.5f : st.box.x - x;
            for (size_t i = first; i < out.glyphs.size(); ++i) out.glyphs[i].x += shift;
            out.extent.x = std::max(out.extent.x, x);
            out.lines.push_back(line);
            ++lineIndex;
        }
    }
    const float descent = -metrics.descender() * em;
    out.extent.y = lineIndex > 0 ? ascent + descent + float(lineIndex - 1) * lineHeight : 0;
    const int row = int(st.alignment) / 3;
    const float shiftY = row == 0 ? 0 : row == 1 ? (st.box.y - out.extent.y) * 0.5f : st.box.y - out.extent.y;
    for (auto& g : out.glyphs) g.baseline += shiftY;
    for (auto& l : out.lines) l.baseline += shiftY;
    // Allows for rounding, so a line that exactly fills the box still counts as fitting.
    constexpr float kSlack = 0.01f;
    out.fits = out.extent.y <= st.box.y + kSlack && (st.wrap ? true : out.extent.x <= st.box.x + kSlack);
    // Wrapping can still leave a line too wide, since a cut keeps at least one character.
    if (st.wrap)
        for (const TextLine& l : out.lines) out.fits = out.fits && l.width <= st.box.x + kSlack;
    return out;
}

}  // namespace

TextLayoutResult LayoutText(std::string_view utf8, const TextSettings& st) {
    if (!st.font || st.font->faces.empty()) return {};
    const std::u32string text = DecodeUtf8(utf8);
    std::vector<Paragraph> paragraphs;
    uint32_t a = 0;
    // Runs one step past the last character to close the final paragraph. Empty text therefore
    // gives one empty paragraph, and "a\n" gives two, the second empty.
    for (uint32_t i = 0; i <= text.size(); ++i)
        if (i == text.size() || text[i] == U'\n') {
            paragraphs.push_back(Shape(text, a, i, *st.font));
            a = i + 1;
        }
    if (!st.bestFit) return Place(text, paragraphs, st, st.size);
    // The largest size that fits: fitting shrinks as the size grows, so a binary search finds it.
    int lo = std::max(1, st.minSize), hi = std::max(lo, st.maxSize);
    // Placed before the search because the smallest size is the answer even when it does not fit.
    TextLayoutResult best = Place(text, paragraphs, st, float(lo));
    while (lo < hi) {
        // Rounds up so that lo = mid makes progress: for 10 and 11, rounding down would give 10
        // again and the loop would not end.
        const int mid = (lo + hi + 1) / 2;
        TextLayoutResult r = Place(text, paragraphs, st, float(mid));
        if (r.fits) {
            lo = mid;
            best = std::move(r);
        } else {
            hi = mid - 1;
        }
    }
    return best;
}

}  // namespace kx
