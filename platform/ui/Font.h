#pragma once
// Fonts of the interface: a family of font files, each opened once by FreeType (rasterising) and
// HarfBuzz (shaping). A run of text is set in the first face that has a glyph for every character
// of it; runs of Arabic script try the family's Arabic faces first. Families are listed in
// data/Fonts/Fonts.json (the files come from Debian font packages).
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

struct FT_FaceRec_;
struct hb_font_t;

namespace kx {

class FontFace {
public:
    // Throws std::runtime_error naming the file when FreeType cannot open it.
    explicit FontFace(const std::filesystem::path& file);
    ~FontFace();
    FontFace(const FontFace&) = delete;
    FontFace& operator=(const FontFace&) = delete;

    const std::filesystem::path& file() const { return file_; }
    int id() const { return id_; }  // unique per opened face, for atlas keys
    float unitsPerEm() const { return upem_; }
    // Line metrics in font units: ascender (> 0), descender (< 0), line height.
    float ascender() const { return ascender_; }
    float descender() const { return descender_; }
    float lineHeight() const { return lineHeight_; }
    bool HasGlyph(uint32_t codepoint) const;
    // The glyph's name from the font's own table ("uni0644.init", "A"), "" when it has none.
    std::string GlyphName(uint32_t glyph) const;

    FT_FaceRec_* ft() const { return ft_; }
    hb_font_t* hb() const { return hb_; }

private:
    std::filesystem::path file_;
    int id_ = 0;
    FT_FaceRec_* ft_ = nullptr;
    hb_font_t* hb_ = nullptr;
    float upem_ = 1000, ascender_ = 800, descender_ = -200, lineHeight_ = 1200;
};

class Font {
public:
    std::string name;
    std::vector<std::shared_ptr<FontFace>> faces;   // in order of preference; faces[0] sets line metrics
    std::vector<std::shared_ptr<FontFace>> arabic;  // tried first for runs of Arabic script
    // Arabic faces are drawn this much larger: their letters are designed smaller within the em
    // than the Latin face's, and would look a size too small beside them.
    float arabicScale = 1.0f;

    // The size factor of a face of this family (arabicScale for its Arabic faces, else 1).
    float ScaleOf(const FontFace& face) const;

    // The face for a run of characters of the given HarfBuzz script (hb_script_t as a 32-bit tag).
    const FontFace& FaceFor(const uint32_t* chars, size_t count, uint32_t script) const;
};

class Fonts {
public:
    // The folder holding Fonts/Fonts.json; Materials::DataFolder() when unset.
    static void SetDataFolder(const std::filesystem::path& folder);
    // A family by name ("Sans", "SansBold"); loads the list on first use. Throws std::runtime_error
    // naming the file, the family and the key when the family or one of its files is missing.
    static std::shared_ptr<const Font> Get(std::string_view name);
    static void Reset();
};

}  // namespace kx
