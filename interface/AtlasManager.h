#pragma once
// The sprite sheets the interface draws its icons from, each loaded once per run and looked up by
// sprite name. A run service (Scripts::atlases()): the interface controller loads them when it is
// created, and they stay across reloads of "Game".
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace kx {

class SpriteSheet;
struct Sprite;
class UiImage;

class Atlas {
public:
    Atlas() = default;
    // Every sprite of the sheet at that resource path ("Sprites/Korvex2Icons"). Throws
    // std::runtime_error naming the file when the sheet is missing or malformed.
    explicit Atlas(std::string_view spritesheet);

    std::string path;
    std::vector<const Sprite*> sprites;
    std::vector<std::string> names;  // names[i] is the name of sprites[i]

    // The first sprite of that name; none (logged) when the sheet has no such sprite.
    const Sprite* Get(std::string_view name) const;
    // Points the image at the sprite; a missing sprite (logged) leaves the image without one.
    bool Show(UiImage& image, std::string_view name) const;

private:
    std::shared_ptr<const SpriteSheet> sheet_;
};

class AtlasManager {
public:
    Atlas korvex2IconsAtlas, korvex2InterfaceAtlas, korvex2OptionsAtlas, korvex2TargetsAtlas,
        korvex2CrosshairsAtlas, korvex2AchievementsAtlas, korvex2ShopItemsAtlas, korvex2MinimapIconsAtlas;

    // Loads the eight sheets the first time; later calls keep them.
    void Initialize();
    bool initialized() const { return initialized_; }

private:
    bool initialized_ = false;
};

}  // namespace kx
