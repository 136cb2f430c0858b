#pragma once
// Sprite sheets: every sprite of a sheet painted from its vector recipe (VectorIcon) and packed into
// one atlas picture. A sheet is named by its resource path, "Sprites/Korvex2Icons" being
// data/Sprites/Korvex2Icons.json (format in data/Sprites/README.md); sprites are found by name.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Math.h"
#include "platform/render/Image.h"

namespace kx {

class SpriteSheet;

struct Sprite {
    std::string name;
    int x = 0, y = 0, width = 0, height = 0;  // pixels of the atlas, rows from the top
    Vec4 border{0, 0, 0, 0};                  // left, bottom, right, top pixels kept unstretched (sliced)
    const SpriteSheet* sheet = nullptr;
    // u0, v0 (top left), u1, v1 (bottom right) in the atlas, v from the top row.
    Vec4 uv() const;
    Vec2 size() const { return {float(width), float(height)}; }
};

class SpriteSheet {
public:
    std::string path;  // "Sprites/Korvex2Icons"
    Image atlas;
    std::vector<Sprite> sprites;  // in the recipe's order

    // The first sprite of that name; nullptr when none.
    const Sprite* Find(std::string_view name) const;
    // As Find, logging "[Sprites] <path> has no sprite <name>" when there is none.
    const Sprite* Get(std::string_view name) const;

    // Paints and packs a recipe. source names it in errors ("<source>: <entry>: key '<key>': ...").
    static std::shared_ptr<SpriteSheet> Parse(std::string_view recipe, std::string path,
                                              std::string_view source);
};

class Sprites {
public:
    // The folder holding Sprites/ (the built-in data folder); Materials::DataFolder() when unset.
    static void SetDataFolder(const std::filesystem::path& folder);
    // The sheet at a resource path, painted on first use. Throws std::runtime_error naming the file
    // when it is missing or malformed.
    static std::shared_ptr<const SpriteSheet> Sheet(std::string_view path);
    // Sheet(path)->Get(name), nullptr (logged) when the sheet or the sprite is missing.
    static const Sprite* Find(std::string_view path, std::string_view name);
    static void Reset();  // forgets the painted sheets and the folder
};

}  // namespace kx
