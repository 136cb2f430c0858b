// The developers' test keys.
#include "missions/CheatManager.h"

#include <array>
#include <utility>

#include "characters/Korvex.h"
#include "core/Data.h"
#include "core/GameData.h"
#include "core/Scripts.h"
#include "interface/GamePanel.h"
#include "interface/InterfaceScript.h"
#include "missions/MedalsBaseManager.h"
#include "missions/MissionManager.h"
#include "missions/PickUpManager.h"
#include "platform/Input.h"
#include "platform/Storage.h"
#include "platform/Transform.h"
#include "presentation/AudioManager.h"

namespace kx {

namespace {

// Typing this many characters in one frame is a paste or a stuck key, not someone typing the word.
constexpr size_t kTypedLimit = 15;
// The mission clock (milliseconds) one press of keypad / takes off.
constexpr int32_t kClockCheatMs = 10000;
constexpr int32_t kCashCheat = 100000;
constexpr int32_t kUnlockedMissionsCheat = 30;
constexpr float kDropDistance = 5.0f;  // metres in front of the hero
constexpr int32_t kScoreCheat = 10000;

// The keypad's drops, by key.
constexpr std::array<std::pair<KeyCode, std::string_view>, 14> kDrops = {{
    {KeyCode::Keypad0, "HealthBig"},
    {KeyCode::KeypadPeriod, "Explosive"},
    {KeyCode::KeypadEnter, "Weapon"},
    {KeyCode::KeypadPlus, "Gadget"},
    {KeyCode::KeypadMinus, "CashBriefcase"},
    {KeyCode::Keypad1, "CashSmall"},
    {KeyCode::Keypad2, "CashMedium"},
    {KeyCode::Keypad3, "CashBig"},
    {KeyCode::Keypad4, "Silver"},
    {KeyCode::Keypad5, "Gold"},
    {KeyCode::Keypad6, "Ruby"},
    {KeyCode::Keypad7, "Diamond"},
    {KeyCode::Keypad8, "ColdOne"},
    {KeyCode::Keypad9, "HiddenPackage"},
}};

// Where the keypad drops land: in front of the hero, or the origin without a living one.
Vec3 DropPoint() {
    const Korvex* hero = Scripts::korvex();
    if (!hero || hero->characterData.playerDead) return Vec3(0.0f);
    const Transform& t = *hero->transform();
    return t.position() + t.forward() * kDropDistance;
}

// The HUD shows exactly while a mission is in progress, until the interface controller can be
// asked (docs/seams.md).
bool HudShowing() {
    const MissionManager* missions = Scripts::missions();
    return missions && missions->missionInProgress;
}

}  // namespace

void CheatManager::Update() {
    Data* data = Scripts::data();
    if (!data || !Scripts::gameData()) return;
    if (data->scene == "Menu" && Input::AnyKey()) Type();
    if (!data->cheats) return;
    // Key I (the whole interface off and on) waits for the interface controller (docs/seams.md).
    if (!HudShowing()) {
        MenuKeys();
        return;
    }
    PlayKeys();
}

void CheatManager::Type() {
    Data& data = *Scripts::data();
    // The word is a setting; an empty one turns cheat entry off, so a bare Enter never matches.
    const std::string& word = Scripts::gameData()->cheatText;
    const std::string& typed = Input::InputString();
    for (const char c : typed) {
        if (c != '\n' && c != '\r') {
            pCheatText += c;
            continue;
        }
        if (!word.empty() && pCheatText == word) {
            data.cheats = true;
            AudioManager* audio = Scripts::audio();
            if (word.find('m') != std::string::npos) {
                data.muteAllSound = false;
                data.sfx = true;
                if (audio) audio->MuteSFX(false);
                data.music = true;
                if (audio) audio->MuteMusic(false);
            }
            if (audio) audio->PlaySFX("Interface/StopKorvexTime");
        }
        pCheatText.clear();
    }
    if (typed.size() >= kTypedLimit) pCheatText.clear();
}

void CheatManager::MenuKeys() {
    GameData& gameData = *Scripts::gameData();
    bool changed = false;
    if (Input::GetKeyUp(KeyCode::T)) {
        if (MedalsBaseManager* medals = Scripts::medals()) medals->CheatNearlyGetAllMedals();
        changed = true;
    }
    if (Input::GetKeyUp(KeyCode::U)) {
        // Both counters: the menu's list counts the key-value one, the paged list mirrors it.
        gameData.unlockedMissions = kUnlockedMissionsCheat;
        KeyValueStore::Instance().SetInt("MISSIONS_PREF", kUnlockedMissionsCheat);
        changed = true;
    }
    if (Input::GetKeyUp(KeyCode::C)) {
        gameData.cash += kCashCheat;
        changed = true;
    }
    if (changed)
        if (InterfaceScript* ui = Scripts::interfaceScript()) ui->RebuildShownPanels();
}

void CheatManager::PlayKeys() {
    GameData& gameData = *Scripts::gameData();
    MissionManager& missions = *Scripts::missions();
    // The hero's share of G, and R and O wait for the hero's side of them (docs/seams.md).
    if (Input::GetKeyUp(KeyCode::G)) gameData.godMode = !gameData.godMode;
    if (Input::GetKeyUp(KeyCode::K)) missions.CompleteMission();
    if (Input::GetKeyUp(KeyCode::L)) missions.FailMission();
    if (Input::GetKeyUp(KeyCode::KeypadDivide) && missions.missionData)
        missions.missionData->time -= kClockCheatMs;
    if (PickUpManager* pickUps = Scripts::pickUps())
        for (const auto& [key, drop] : kDrops)
            if (Input::GetKeyUp(key)) pickUps->AddPickUp(drop, DropPoint(), true);
    if (Input::GetKeyUp(KeyCode::KeypadMultiply))
        if (InterfaceScript* ui = Scripts::interfaceScript())
            if (GamePanel* panel = ui->gamePanelScript()) panel->PickUp("Score", kScoreCheat);
}

}  // namespace kx
