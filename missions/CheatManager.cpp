// The developers' test keys.
#include "missions/CheatManager.h"

#include "core/Data.h"
#include "core/GameData.h"
#include "core/Scripts.h"
#include "interface/InterfaceScript.h"
#include "missions/MedalsBaseManager.h"
#include "missions/MissionManager.h"
#include "platform/Input.h"
#include "platform/Storage.h"
#include "presentation/AudioManager.h"

namespace kx {

namespace {

// Typing this many characters in one frame is a paste or a stuck key, not someone typing the word.
constexpr size_t kTypedLimit = 15;
// The mission clock (milliseconds) one press of keypad / takes off.
constexpr int32_t kClockCheatMs = 10000;
constexpr int32_t kCashCheat = 100000;
constexpr int32_t kUnlockedMissionsCheat = 30;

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
    // The hero's share of G, and R, O and the keypad drops wait for the hero, his weapons, the
    // pick-ups and the HUD (docs/seams.md).
    if (Input::GetKeyUp(KeyCode::G)) gameData.godMode = !gameData.godMode;
    if (Input::GetKeyUp(KeyCode::K)) missions.CompleteMission();
    if (Input::GetKeyUp(KeyCode::L)) missions.FailMission();
    if (Input::GetKeyUp(KeyCode::KeypadDivide) && missions.missionData)
        missions.missionData->time -= kClockCheatMs;
}

}  // namespace kx
