/*
 * Looks up sprites by name and points interface images at them. Each atlas builds two parallel
 * lists from its sheet, and AtlasManager fills all its atlases in one Initialize; before that they
 * are empty and every lookup fails.
 */
#include "interface/AtlasManager.h"

#include "platform/Log.h"
#include "platform/ui/SpriteSheet.h"
#include "platform/ui/UiImage.h"

namespace kx {

Atlas::Atlas(std::string_view spritesheet) : path(spritesheet), sheet_(Sprites::Sheet(spritesheet)) {
    sprites.reserve(sheet_->sprites.size());
    names.reserve(sheet_->sprites.size());
    // The stored pointers lead into the sheet's own sprites; sheet_ shares ownership of it to keep
    // them valid.
    for (const Sprite& sprite : sheet_->sprites) {
        sprites.push_back(&sprite);
        names.push_back(sprite.name);
    }
}

const Sprite* Atlas::Get(std::string_view name) const {
    for (size_t i = 0; i < names.size(); ++i)
        if (names[i] == name) return sprites[i];
    Log::Warning("[AtAtlas failed to get: " + std::string(name) + ", returning NULL.");
    return nullptr;
}

bool Atlas::Show(UiImage& image, std::string_view name) const {
    // Clearing both fields keeps the previous icon from staying on screen.
    if (!Get(name)) {
        image.spriteSheet.clear();
        image.sprite.clear();
        return false;
    }
    image.spriteSheet = path;
    image.sprite = std::string(name);
    return true;
}

void AtlasManager::Initialize() {
    if (initialized_) return;
    korvex2IconsAtlas = Atlas("Sprites/Korvex2Icons");
    korvex2InterfaceAtlas = Atlas("Sprites/Korvex2Interface");
    korvex2OptionsAtlas = Atlas("Sprites/Korvex2Options");
    korvex2TargetsAtlas = Atlas("Sprites/Korvex2Targets");
    korvex2CrosshairsAtlas = Atlas("Sprites/Korvex2Crosshairs");
    korvex2AchievementsAtlas = Atlas("Sprites/Korvex2Achievements");
    korvex2ShopItemsAtlas = Atlas("Sprites/Korvex2ShopItems");
    korvex2MinimapIconsAtlas = Atlas("Sprites/Korvex2MinimapIcons");
    // Set last, so a sheet that throws leaves the flag false and the next call loads them all
    // again.
    initialized_ = true;
}

}  // namespace kx
