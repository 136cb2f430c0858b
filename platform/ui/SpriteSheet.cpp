/*
 * Turns JSON recipes into painted atlases and hands out their sprites by sheet path and name.
 * Parse reads the entries in order, packs them into shelves, then paints each icon into its place.
 * Sprites::Sheet runs Parse on the first request for a path and keeps the result in a shared
 * cache. Sprites point back to their sheet without owning it, so a sprite pointer is good only
 * while something holds the sheet; Reset gives up the cache's hold.
 */
#include "platform/ui/SpriteSheet.h"

#include <algorithm>
#include <fstream>
#include <map>
#include <numeric>
#include <sstream>
#include <stdexcept>

#include "platform/Log.h"
#include "platform/RecipeReader.h"
#include "platform/render/Material.h"
#include "platform/ui/VectorIcon.h"

namespace kx {

namespace {

constexpr int kPadding = 2;  // transparent pixels between sprites, so filtering never bleeds
constexpr int kAtlasWidth = 1024;
constexpr float kMaxCoord = 4096;

// Reads two hexadecimal digits per channel, so "#ff8000" gives 1, 128 / 255 and 0. The short form
// leaves alpha at 1.
Color ParseColor(RecipeObject& o, std::string_view key) {
    const std::string s = o.String(key, "");
    const bool shortForm = s.size() == 7, longForm = s.size() == 9;
    if (s.empty() || s[0] != '#' || !(shortForm || longForm))
        o.Fail(key, "expected \"#rrggbb\" or \"#rrggbbaa\"");
    Color c(1);
    for (int i = 0; i < (longForm ? 4 : 3); ++i) {
        const std::string part = s.substr(1 + size_t(i) * 2, 2);
        // Checked before std::stoi, which would accept a pair such as "+f" and throw its own
        // exception for "zz".
        if (part.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos)
            o.Fail(key, "\"" + s + "\" is not a hexadecimal colour");
        c[i] = float(std::stoi(part, nullptr, 16)) / 255.0f;
    }
    return c;
}

IconShape ReadShape(RecipeObject o) {
    IconShape s;
    using K = IconShape::Kind;
    // Each key with its kind and the least and greatest count of numbers it takes: a polygon needs
    // three points (6 numbers), a line two (4).
    const std::pair<const char*, std::pair<K, std::pair<size_t, size_t>>> kinds[] = {
        {"circle", {K::Circle, {3, 3}}},
        {"rect", {K::Rect, {4, 4}}},
        {"polygon", {K::Polygon, {6, 128}}},
        {"line", {K::Line, {4, 128}}},
        {"arc", {K::Arc, {5, 5}}}};
    int found = 0;
    for (const auto& [key, kind] : kinds) {
        if (!o.Has(key)) continue;
        ++found;
        s.kind = kind.first;
        s.values = o.Numbers(key, kind.second.first, kind.second.second, -kMaxCoord, kMaxCoord);
        if ((s.kind == K::Polygon || s.kind == K::Line) && s.values.size() % 2)
            o.Fail(key, "needs x, y pairs");
    }
    // Counting the matches, instead of stopping at the first, rejects a shape that has both a
    // circle and a rect.
    if (found != 1) o.FailEntry("needs exactly one of circle, rect, polygon, line, arc");
    s.radius = o.Number("radius", 0, 0, kMaxCoord);
    s.width = o.Number("width", 1, 0, kMaxCoord);
    if (o.Has("fill")) {
        s.filled = true;
        s.fill = ParseColor(o, "fill");
    }
    if (o.Has("stroke")) {
        s.stroked = true;
        s.stroke = ParseColor(o, "stroke");
    }
    // Arcs count as lines here: neither may be filled, so the check below leaves them needing a
    // stroke.
    const bool line = s.kind == K::Line || s.kind == K::Arc;
    if (line && s.filled) o.Fail("fill", "lines and arcs are stroked only");
    if (!s.filled && !s.stroked) o.FailEntry("needs a fill or a stroke colour");
    o.Finish();
    return s;
}

struct Entry {
    std::string name;
    VectorIcon icon;
    Vec4 border{0};
};

}  // namespace

Vec4 Sprite::uv() const {
    // The floor of 1 keeps the division defined for a sprite with no sheet or an empty atlas. With
    // a 1024 wide atlas, x = 2 and width = 32 give u from 2 / 1024 to 34 / 1024.
    const float w = float(std::max(sheet ? sheet->atlas.width : 1, 1));
    const float h = float(std::max(sheet ? sheet->atlas.height : 1, 1));
    return {float(x) / w, float(y) / h, float(x + width) / w, float(y + height) / h};
}

// The result points into the sprites vector, so resizing that vector or destroying the sheet
// invalidates it.
const Sprite* SpriteSheet::Find(std::string_view name) const {
    for (const Sprite& s : sprites)
        if (s.name == name) return &s;
    return nullptr;
}

const Sprite* SpriteSheet::Get(std::string_view name) const {
    const Sprite* s = Find(name);
    if (!s) Log::Warning("[Sprites] " + path + " has no sprite " + std::string(name));
    return s;
}

std::shared_ptr<SpriteSheet> SpriteSheet::Parse(std::string_view recipe, std::string path,
                                                std::string_view source) {
    const nlohmann::json doc = RecipeObject::Parse(recipe, source);
    RecipeObject root(doc, std::string(source), "");
    root.String("note", "");
    std::vector<Entry> entries;
    for (auto& [name, o] : root.Members("sprites")) {
        Entry e;
        e.name = name;
        if (o.Has("base")) {
            // A recolouring of a sprite written before: the same shapes, colours multiplied by tint.
            const std::string base = o.String("base", "");
            auto it =
                std::find_if(entries.begin(), entries.end(), [&](const Entry& x) { return x.name == base; });
            // Fail must not return here, since the next line dereferences the iterator. Only
            // earlier entries are searched, so a base cannot refer to itself or form a loop.
            if (it == entries.end()) o.Fail("base", "no sprite \"" + base + "\" before this one");
            // Copies the icon, so tinting leaves the base as it was. A base that is itself a
            // recolouring passes on its tinted colours, and the tints multiply up.
            e.icon = it->icon;
            e.border = it->border;
            const Color tint = o.Has("tint") ? ParseColor(o, "tint") : Color(1);
            for (IconShape& s : e.icon.shapes) {
                s.fill *= tint;
                s.stroke *= tint;
            }
        } else {
            const std::vector<float> size = o.Numbers("size", 2, 2, 1, 512);
            e.icon.width = int(size[0]);
            e.icon.height = int(size[1]);
            for (RecipeObject& shape : o.Objects("shapes"))
                e.icon.shapes.push_back(ReadShape(std::move(shape)));
            if (e.icon.shapes.empty()) o.Fail("shapes", "a sprite needs at least one shape");
        }
        if (o.Has("border")) {
            const std::vector<float> b = o.Numbers("border", 4, 4, 0, 256);
            e.border = {b[0], b[1], b[2], b[3]};
        }
        // Runs for both branches, since a border may be inherited. On a 16 pixel wide sprite, left
        // 10 and right 10 fail, while 8 and 8 pass and leave no middle.
        if (e.border.x + e.border.z > float(e.icon.width) || e.border.y + e.border.w > float(e.icon.height))
            o.Fail("border", "wider than the sprite");
        for (const Entry& other : entries)
            if (other.name == e.name) o.FailEntry("a second sprite named " + e.name);
        o.Finish();
        entries.push_back(std::move(e));
    }
    root.Finish();
    if (entries.empty()) root.Fail("sprites", "a sheet needs at least one sprite");

    // Shelf packing, tallest first; the atlas grows in height by powers of two.
    auto sheet = std::make_shared<SpriteSheet>();
    sheet->path = std::move(path);
    std::vector<size_t> order(entries.size());
    std::iota(order.begin(), order.end(), size_t(0));
    // Sorts indices, not entries, so the sprites keep the recipe's order. The stable sort keeps
    // equal heights in that order too, giving the same packing for the same recipe.
    std::stable_sort(order.begin(), order.end(),
                     [&](size_t a, size_t b) { return entries[a].icon.height > entries[b].icon.height; });
    sheet->sprites.resize(entries.size());
    int x = kPadding, y = kPadding, shelf = 0;
    for (size_t i : order) {
        const VectorIcon& icon = entries[i].icon;
        // Starts a new shelf when the sprite and its right padding would pass the edge. Two
        // sprites 500 wide sit at x = 2 and x = 504; a third would start at 1006 and so moves
        // down. The 512 limit on sizes means one sprite fits on a fresh shelf.
        if (x + icon.width + kPadding > kAtlasWidth) {
            x = kPadding;
            y += shelf + kPadding;
            shelf = 0;
        }
        Sprite& s = sheet->sprites[i];
        s.name = entries[i].name;
        s.x = x;
        s.y = y;
        s.width = icon.width;
        s.height = icon.height;
        s.border = entries[i].border;
        // A raw back pointer: copying or moving the SpriteSheet elsewhere would leave its sprites
        // pointing at the old object.
        s.sheet = sheet.get();
        x += icon.width + kPadding;
        shelf = std::max(shelf, icon.height);
    }
    // One shelf 64 high needs 2 + 64 + 2 = 68 rows, so the atlas becomes 128 high.
    int height = 1;
    while (height < y + shelf + kPadding) height *= 2;
    Image& atlas = sheet->atlas;
    atlas.width = kAtlasWidth;
    atlas.height = height;
    // Four bytes per pixel, all zero, so the padding and unused space stay transparent.
    atlas.pixels.assign(size_t(atlas.width) * size_t(height) * 4, 0);
    for (size_t i = 0; i < entries.size(); ++i) {
        const Image pic = PaintIcon(entries[i].icon);
        const Sprite& s = sheet->sprites[i];
        // Goes row by row because the atlas is wider than the picture, so the picture's rows do
        // not lie next to each other in it.
        for (int row = 0; row < pic.height; ++row)
            std::copy(pic.at(0, row), pic.at(0, row) + size_t(pic.width) * 4, atlas.at(s.x, s.y + row));
    }
    return sheet;
}

namespace {

// The transparent comparison lets the map be searched with a string_view without building a
// string.
struct SheetCache {
    std::filesystem::path folder;
    std::map<std::string, std::shared_ptr<const SpriteSheet>, std::less<>> sheets;
};
SheetCache& Cache() {
    static SheetCache cache;  // the engine's one sprite cache, emptied by Sprites::Reset
    return cache;
}

}  // namespace

void Sprites::SetDataFolder(const std::filesystem::path& folder) {
    Cache().folder = folder;
}

std::shared_ptr<const SpriteSheet> Sprites::Sheet(std::string_view path) {
    SheetCache& c = Cache();
    if (auto it = c.sheets.find(path); it != c.sheets.end()) return it->second;
    const std::filesystem::path folder = c.folder.empty() ? Materials::DataFolder() : c.folder;
    const std::filesystem::path file = folder / (std::string(path) + ".json");
    std::ifstream in(file);
    if (!in) throw std::runtime_error(file.string() + ": no sprite sheet " + std::string(path));
    std::stringstream text;
    text << in.rdbuf();
    std::shared_ptr<const SpriteSheet> sheet =
        SpriteSheet::Parse(text.str(), std::string(path), file.string());
    // Reached only when parsing succeeded. A sheet that failed is not remembered, so the next
    // request reads its file again.
    c.sheets.emplace(std::string(path), sheet);
    return sheet;
}

// The shared pointer from Sheet is gone when this returns, so the sprite then depends on the cache
// or another holder keeping the sheet alive.
const Sprite* Sprites::Find(std::string_view path, std::string_view name) {
    try {
        return Sheet(path)->Get(name);
    } catch (const std::exception& e) {
        Log::Error(std::string("[Sprites] ") + e.what());
        return nullptr;
    }
}

void Sprites::Reset() {
    Cache() = {};
}

}  // namespace kx
