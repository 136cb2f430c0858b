/*
 * Loads font families from a JSON list and picks the face for a run of text. Fonts::Get reads the
 * list when a lookup finds nothing cached, then serves families from one shared FontState, where
 * families naming the same path share a FontFace. A FontFace holds a FreeType and a HarfBuzz
 * handle on its file until it is destroyed. FaceFor and ScaleOf then choose among the lists that
 * Get has filled.
 */
#include "platform/ui/Font.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include <hb-ot.h>
#include <hb.h>

#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>

#include "platform/RecipeReader.h"
#include "platform/render/Material.h"

namespace kx {

namespace {

struct FontState {
    FT_Library library = nullptr;
    int nextId = 0;
    std::filesystem::path folder;
    std::map<std::string, std::shared_ptr<const Font>, std::less<>> families;
    std::map<std::filesystem::path, std::shared_ptr<FontFace>> faces;
    bool listRead = false;
    // Both maps share ownership of the faces, so both are emptied before the library goes:
    // FT_Done_Face needs it still running.
    ~FontState() {
        families.clear();
        faces.clear();
        if (library) FT_Done_FreeType(library);
    }
};
FontState& State() {
    static FontState state;  // the engine's one font cache, emptied by Fonts::Reset
    return state;
}

}  // namespace

FontFace::FontFace(const std::filesystem::path& file) : file_(file) {
    FontState& s = State();
    if (!s.library && FT_Init_FreeType(&s.library) != 0) throw std::runtime_error("FreeType cannot start");
    if (FT_New_Face(s.library, file.c_str(), 0, &ft_) != 0)
        throw std::runtime_error(file.string() + ": not a font FreeType can open");
    id_ = ++s.nextId;
    hb_blob_t* blob = hb_blob_create_from_file(file.c_str());
    hb_face_t* face = hb_face_create(blob, 0);
    // The face keeps its own reference to the blob, as the font does to the face below, so the
    // local references can be released at once.
    hb_blob_destroy(blob);
    hb_ = hb_font_create(face);
    hb_face_destroy(face);
    hb_ot_font_set_funcs(hb_);
    // Fonts without scalable outlines report 0 units per em; 1000 keeps later divisions by it
    // valid.
    upem_ = float(ft_->units_per_EM ? ft_->units_per_EM : 1000);
    // Shaping is done in font units and scaled: positions then scale linearly with the size.
    hb_font_set_scale(hb_, int(upem_), int(upem_));
    ascender_ = float(ft_->ascender);
    descender_ = float(ft_->descender);
    // Without a stated height the line spans ascender to descender: 800 - (-200) = 1000.
    lineHeight_ = float(ft_->height > 0 ? ft_->height : ft_->ascender - ft_->descender);
}

FontFace::~FontFace() {
    if (hb_) hb_font_destroy(hb_);
    if (ft_) FT_Done_Face(ft_);
}

bool FontFace::HasGlyph(uint32_t codepoint) const {
    hb_codepoint_t g = 0;
    // Glyph 0 is the font's "missing glyph" box, so it does not count as having the character.
    return hb_font_get_nominal_glyph(hb_, codepoint, &g) && g != 0;
}

std::string FontFace::GlyphName(uint32_t glyph) const {
    char name[64] = {0};
    if (!hb_font_get_glyph_name(hb_, glyph, name, sizeof name)) return "";
    return name;
}

// One face must cover the whole run. Arabic script tries the Arabic faces first, then the ordinary
// ones; other scripts reach the Arabic faces only when no ordinary face fits.
const FontFace& Font::FaceFor(const uint32_t* chars, size_t count, uint32_t script) const {
    auto covers = [&](const FontFace& f) {
        // Spaces and control characters are not checked, so a face lacking them is not passed
        // over. An empty run fits the first face tried.
        for (size_t i = 0; i < count; ++i)
            if (chars[i] > 0x20 && !f.HasGlyph(chars[i])) return false;
        return true;
    };
    if (script == HB_SCRIPT_ARABIC)
        for (const auto& f : arabic)
            if (covers(*f)) return *f;
    for (const auto& f : faces)
        if (covers(*f)) return *f;
    for (const auto& f : arabic)
        if (covers(*f)) return *f;
    return *faces.front();  // shows the missing glyphs as the first face's blank box
}

float Font::ScaleOf(const FontFace& face) const {
    // A face listed in both groups counts as an ordinary one and gets 1.
    for (const auto& f : faces)
        if (f.get() == &face) return 1.0f;
    for (const auto& f : arabic)
        if (f.get() == &face) return arabicScale;
    return 1.0f;
}

void Fonts::SetDataFolder(const std::filesystem::path& folder) {
    State().folder = folder;
}

std::shared_ptr<const Font> Fonts::Get(std::string_view name) {
    FontState& s = State();
    if (auto it = s.families.find(name); it != s.families.end()) return it->second;
    const std::filesystem::path file =
        (s.folder.empty() ? Materials::DataFolder() : s.folder) / "Fonts" / "Fonts.json";
    if (!s.listRead) {
        std::ifstream in(file);
        if (!in) throw std::runtime_error(file.string() + ": cannot read the font list");
        std::stringstream text;
        text << in.rdbuf();
        const nlohmann::json doc = RecipeObject::Parse(text.str(), file.string());
        RecipeObject root(doc, file.string(), "");
        root.String("note", "");
        for (auto& [family, o] : root.Members("fonts")) {
            auto font = std::make_shared<Font>();
            font->name = family;
            auto open = [&](const char* key, std::vector<std::shared_ptr<FontFace>>& into) {
                if (!o.Has(key)) return;
                const nlohmann::json& list = o.Raw(key);
                if (!list.is_array()) o.Fail(key, "expected a list of font files");
                for (const auto& item : list) {
                    if (!item.is_string()) o.Fail(key, "expected a list of font files");
                    const std::filesystem::path path = item.get<std::string>();
                    // This creates an empty entry for a new path. If opening it throws, the entry
                    // stays empty and a later Get tries the file again.
                    auto& face = s.faces[path];
                    if (!face) {
                        if (!std::filesystem::exists(path))
                            o.Fail(key, path.string() +
                                            " is missing (scripts/install-deps installs the font packages)");
                        face = std::make_shared<FontFace>(path);
                    }
                    into.push_back(face);
                }
            };
            open("faces", font->faces);
            open("arabic", font->arabic);
            font->arabicScale = o.Number("arabicScale", 1.0f, 0.25f, 4.0f);
            // FaceFor falls back on faces.front(), so this list may not be empty.
            if (font->faces.empty()) o.Fail("faces", "a family needs at least one face");
            o.Finish();
            s.families.emplace(family, font);
        }
        root.Finish();
        // Set only once the whole list has been read. After an error, a Get for a family not yet
        // cached reads the list again, keeping the families and faces already loaded.
        s.listRead = true;
    }
    if (auto it = s.families.find(name); it != s.families.end()) return it->second;
    throw std::runtime_error(file.string() + ": no font family \"" + std::string(name) + "\"");
}

// The FreeType library and nextId are kept, so ids are not reused and a reopened font cannot match
// atlas keys of an earlier face. Fonts still held by callers stay alive.
void Fonts::Reset() {
    FontState& s = State();
    s.families.clear();
    s.faces.clear();
    s.folder.clear();
    s.listRead = false;
}

}  // namespace kx
