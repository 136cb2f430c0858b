/*
 * Moves the game state between its fields and the global settings dictionary. Init must run first,
 * because the other methods dereference Globals. Saving updates that dictionary before asking for
 * the file to be written, so the two steps cannot be swapped.
 */
#include "core/GameData.h"

#include "core/Data.h"
#include "core/GenericFunctionsScript.h"
#include "core/KeyReader.h"
#include "core/Scripts.h"

namespace kx {

void GameData::Init() {
    Globals = Scripts::data()->GetGlobals();
}

void GameData::CopyFromGlobalsToGameData() {
    // Checked before the held items are moved out, so a missing key throws while the list is still
    // intact.
    GenericFunctionsScript::RequireEveryKey(*Globals, FieldsOf<GameData>::Table(), Data::kGlobalsFile);
    // "BoughtShopItems" is appended to what is held, not put in its place.
    std::vector<std::string> held = std::move(boughtShopItems);
    GenericFunctionsScript::ParseDictionaryToClass(*Globals, *this, Data::kGlobalsFile);
    held.insert(held.end(), boughtShopItems.begin(), boughtShopItems.end());
    boughtShopItems = std::move(held);
}

void GameData::CopyFromGameDataToGlobals() {
    GenericFunctionsScript::WriteClassToDictionary(*this, *Globals, Data::kGlobalsFile);
    Scripts::data()->WriteInGlobalFile();
}

void GameData::Start(bool deviceIsPhone) {
    const std::string& platform = Scripts::data()->platform;
    mobile = deviceIsPhone || platform == "iOS" || platform == "Android";
    medalProgression = ReadDict(*Globals, "MedalProgression", Data::kGlobalsFile);
}

}  // namespace kx
