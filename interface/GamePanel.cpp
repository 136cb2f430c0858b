/*
 * Drives the HUD during a mission. Awake hides the child objects, Start runs the get-ready
 * sequence in Intro, and once that has ended and a mission is running, Update calls Mirror to copy
 * the state of hero, weapon, mission and cash into the widgets. Events come in through
 * AddKillStreakKill, AddCash, PickUp and ActivateHit, which count them and start the matching
 * notices, sounds and flashes. Widgets are looked up by name through Child, which caches them, and
 * a missing one is skipped.
 */
#include "interface/GamePanel.h"

#include <array>
#include <cmath>
#include <utility>

#include "characters/CursorManager.h"
#include "characters/Korvex.h"
#include "combat/Weapon.h"
#include "core/Data.h"
#include "core/GameData.h"
#include "core/GameLayers.h"
#include "core/GenericFunctionsScript.h"
#include "core/PlayerPrefManager.h"
#include "core/Scripts.h"
#include "interface/Language_Changer_Manager.h"
#include "interface/QTweener.h"
#include "missions/MedalsBaseManager.h"
#include "missions/MissionData.h"
#include "missions/MissionManager.h"
#include "missions/ShopItemManager.h"
#include "platform/GameObject.h"
#include "platform/Layers.h"
#include "platform/Storage.h"
#include "platform/Time.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiImage.h"
#include "presentation/AudioManager.h"

namespace kx {

namespace {

// What each pick-up notice is worth (the "value" of its entry).
constexpr std::array<std::pair<std::string_view, int32_t>, 17> kPickUpValues = {{
    {"CashSmall", 100},
    {"CashMedium", 250},
    {"CashBig", 500},
    {"CashBriefcase", 1000},
    {"Silver", 1500},
    {"Gold", 2500},
    {"Ruby", 5000},
    {"Diamond", 10000},
    {"Weapon", 500},
    {"Gadget", 500},
    {"Explosive", 250},
    {"CashForKills", 50},
    {"DoubleKill", 200},
    {"TripleKill", 400},
    {"MultiKill", 800},
    {"UltraKill", 1600},
    {"GodLikeKill", 3200},
}};

// A name missing from the table is worth 0, so a notice such as "Magnet" adds nothing to the
// score.
int32_t ValueOf(std::string_view name) {
    for (const auto& [n, v] : kPickUpValues)
        if (n == name) return v;
    return 0;
}

bool OneOf(std::string_view name, std::initializer_list<std::string_view> names) {
    for (std::string_view n : names)
        if (n == name) return true;
    return false;
}

// The kill-streak announcements; only these count their value as a kill bonus.
bool IsStreakNotice(std::string_view name) {
    return OneOf(name, {"OneKill", "DoubleKill", "TripleKill", "MultiKill", "UltraKill", "GodLikeKill"});
}

// prefix + text, built by appending (GCC 12 warns falsely about "c" + std::string).
std::string Prefixed(std::string_view prefix, const std::string& text) {
    std::string out(prefix);
    out += text;
    return out;
}

// Null while there is no mission manager or it holds no mission data; callers must check.
MissionData* CurrentMission() {
    MissionManager* missions = Scripts::missions();
    return missions && missions->missionData ? missions->missionData.get() : nullptr;
}

// Without a current mission the points are dropped.
void AddScore(int32_t amount) {
    if (MissionData* m = CurrentMission()) m->score += amount;
}

}  // namespace

// Looks a child up once and keeps a Ref to it. An entry whose Ref has become empty is searched for
// again and replaced. A failed search isn't stored, so a child that appears later is still found.
GameObject* GamePanel::Child(std::string_view name) const {
    auto it = children_.find(name);
    if (it == children_.end() || !it->second) {
        GameObject* found = GenericFunctionsScript::FindChild(gameObject(), name);
        if (!found) return nullptr;
        it = children_.insert_or_assign(std::string(name), Ref<GameObject>(found)).first;
    }
    return it->second.get();
}

std::string GamePanel::Localised(const std::string& key) const {
    Language_Changer_Manager* languages = Scripts::languages();
    return languages ? languages->GetText(key) : key;
}

void GamePanel::SetText(std::string_view child, const std::string& text) {
    if (GameObject* go = Child(child))
        if (Text* t = go->GetComponent<Text>()) t->text = text;
}

std::string GamePanel::TextOf(std::string_view child) const {
    GameObject* go = Child(child);
    const Text* t = go ? go->GetComponent<Text>() : nullptr;
    return t ? t->text : "";
}

// Shows the child and replays its tweens. Turning each one off and on again is what restarts those
// that were already enabled, for instance when a second notice follows while the first is still
// up.
void GamePanel::Restart(std::string_view child) {
    GameObject* go = Child(child);
    if (!go) return;
    go->SetActive(true);
    for (QTweener* tween : go->GetComponents<QTweener>()) {
        tween->SetEnabled(false);
        tween->SetEnabled(true);
    }
}

void GamePanel::Awake() {
    killStreakAmount = 0;
    healthWarning = false;
    inVehicleRange = inVehicle = false;
    inVehicleName.clear();
    // Read once: it changes only when the tutorial mission is won, and a new level follows.
    IsTutorial = KeyValueStore::Instance().GetInt(PlayerPrefManager::TUT_PREF, 0) == 0;
    // Owning this shop item doubles cash. The factor is read once here, so a later purchase counts
    // from the next time the panel is created.
    cashMultiplier = ShopItemManager::IsBought("ShopItem9") ? 2 : 1;
    for (Transform* child : gameObject()->transform()->children()) child->gameObject()->SetActive(false);
}

void GamePanel::Start() {
    StartRoutine(Intro());
}

// The opening of a mission as a coroutine. While gamePanelSequenceInProgress is set, Update copies
// nothing to the HUD, and pausing is off until the mission starts. Both exits must therefore clear
// the flag and allow pausing again, or the HUD would stand still.
Routine GamePanel::Intro() {
    gamePanelSequenceInProgress = true;
    if (CursorManager* cursor = Scripts::cursor()) cursor->SetCursor(false);
    Scripts::data()->pausingAllowed = false;
    AudioManager* audio = Scripts::audio();
    MissionManager* missions = Scripts::missions();
    GameData& game = *Scripts::gameData();
    // A mission launched directly is running already: no get-ready sequence.
    if (game.skipGetReady || (missions && missions->missionInProgress)) {
        GamePanelObjectsSetActive(true);
        if (missions && !missions->missionInProgress) missions->StartMission();
        Scripts::data()->pausingAllowed = true;
        gamePanelSequenceInProgress = false;
        co_return;
    }
    // The text is filled in while its object is still hidden; it appears only after the mission
    // intro has gone.
    SetText("GetReady", Localised("GetReady"));
    if (audio) audio->PlaySFX("Interface/GetReadyJingle");
    co_await WaitSeconds(kGetReadyTime);
    if (GameObject* mission = Child("MissionIntro")) {
        mission->SetActive(true);
        SetText("MissionHeader", Localised("Mission") + " " + std::to_string(game.RunningMission));
    }
    co_await WaitSeconds(kGetReadyTime);
    if (GameObject* mission = Child("MissionIntro")) mission->SetActive(false);
    if (audio) audio->PlaySFX("Interface/Unlocked");
    if (GameObject* getReady = Child("GetReady")) getReady->SetActive(true);
    co_await WaitSeconds(kShowGetReady);
    if (audio) audio->PlaySFX("Interface/Warning");
    if (GameObject* getReady = Child("GetReady")) getReady->SetActive(false);
    SetText("Go", Localised("Go"));
    if (GameObject* go = Child("Go")) go->SetActive(true);
    // The mission starts when "Go" appears, not when it disappears. For kShowGo seconds it already
    // runs while the HUD is still hidden. The check avoids a second start if something else began
    // the mission during the waits.
    if (missions && !missions->missionInProgress) missions->StartMission();
    Scripts::data()->pausingAllowed = true;
    co_await WaitSeconds(kShowGo);
    if (GameObject* go = Child("Go")) go->SetActive(false);
    GamePanelObjectsSetActive(true);
    gamePanelSequenceInProgress = false;
}

void GamePanel::GamePanelObjectsSetActive(bool state) {
    for (std::string_view name : {"Weapon", "Crosshair", "Gadgets", "Controls", "PickUps", "Score", "Cash",
                                  "Target", "Time", "BulletTime", "Health", "Minimap"})
        Show(name, state);
    // On other devices the touch buttons are hidden and the rest, which concerns touch controls,
    // is skipped.
    if (!Scripts::gameData()->mobile) {
        Show("MobileButtons", false);
        return;
    }
    Show("MobileButtons", true);
    SetJoystick(Joysticks::Left, state);
    SetJoystick(Joysticks::Right, state);
    SetJoystickLayout(JoystickLayout::Normal);
    for (std::string_view name : {"JumpButton", "CrouchButton", "PauseButton"}) Show(name, true);
    // The loop above may just have shown the key hints; with touch controls they are hidden again.
    Show("Controls", false);
    // Until the tutorial mission was played through, its hints point at the touch buttons.
    if (IsTutorial) Show("Tutorial", state);
}

void GamePanel::Update() {
    MissionManager* missions = Scripts::missions();
    if (gamePanelSequenceInProgress || !missions || !missions->missionInProgress) return;
    Mirror();
}

// Switches only when the state differs, so frequent calls don't set an object to the state it
// already has.
void GamePanel::Show(std::string_view child, bool on) {
    if (GameObject* go = Child(child); go && go->activeSelf() != on) go->SetActive(on);
}

// Called each frame while a mission runs. It copies game state to the widgets, with one exception:
// it also runs down the kill-streak timer and pays out a finished streak.
void GamePanel::Mirror() {
    const GameData& game = *Scripts::gameData();
    MirrorWeapon();
    // Crosshair: yellow over a unit or an enemy.
    if (GameObject* crosshair = Child("Crosshair"))
        if (UiImage* image = crosshair->GetComponent<UiImage>()) {
            const GameObject* under = game.currentObjectUnderMouse.get();
            const bool onTarget =
                under && (under->layer() == GameLayers::Units || under->layer() == GameLayers::Enemies);
            image->color = onTarget ? Color(1, 0.92f, 0.016f, 1) : Color(1, 1, 1, 1);
            image->sprite = onTarget ? "DefaultOn" : "DefaultOff";
        }
    MirrorExplosive();
    MirrorGadgets();
    // Targets left.
    if (const MissionData* m = CurrentMission()) {
        // The text is rewritten only when the count changes; score and time below are written each
        // frame.
        if (m->targetsLeft != targetsLeft) {
            targetsLeft = m->targetsLeft;
            SetText("TargetValue", Prefixed("x ", std::to_string(targetsLeft)));
        }
        SetText("ScoreValue", std::to_string(m->score));
        SetText("TimeValue", GenericFunctionsScript::ConvertTimeToStringMSS(m->time));
    }
    // Kill streak.
    if (killStreakTimer > 0) killStreakTimer -= Time::deltaTime();
    GameObject* streak = Child("KillStreak");
    // A streak is settled when its timer has run out and its counter is still visible. Hiding the
    // counter here makes sure that it is settled once.
    if (killStreakTimer <= 0 && streak && streak->activeSelf()) {
        const int32_t n = killStreakAmount;
        killStreakAmount = 0;
        streak->SetActive(false);
        if (n == 1) PickUp("OneKill");
        if (n == 2) PickUp("DoubleKill");
        if (n == 3) PickUp("TripleKill");
        // These three tests aren't exclusive. A streak of 25 calls PickUp for "MultiKill",
        // "UltraKill" and "GodLikeKill" and earns 800 + 1600 + 3200 = 5600 points; the notice
        // shows the last one, since each call overwrites the text.
        if (n >= 4) PickUp("MultiKill");
        if (n >= 10) PickUp("UltraKill");
        if (n >= 25) PickUp("GodLikeKill");
    }
    SetText("CashValue", Prefixed("$", GenericFunctionsScript::AddSeparatorInInt(game.cash, ",")));
    MirrorHealth();
    MirrorVehicle();
}

// Shows the hero's current weapon and replays the panel's and crosshair's tweens when its type
// changes. Without a hero, a weapon or the panel, the last display stays.
void GamePanel::MirrorWeapon() {
    Korvex* hero = Scripts::korvex();
    GameObject* panel = Child("Weapon");
    if (!hero || !hero->weapon || !panel) return;
    const Weapon& weapon = *hero->weapon;
    currentWeapon = weaponIconName = weapon.type;
    // The explosive has parts of the same names: these are looked up below the weapon's panel.
    const auto part = [panel](std::string_view name) {
        return GenericFunctionsScript::FindChild(panel, name);
    };
    if (GameObject* name = part("WeaponName"))
        if (Text* t = name->GetComponent<Text>()) t->text = weapon.type;
    if (GameObject* icon = part("WeaponIcon"))
        if (UiImage* image = icon->GetComponent<UiImage>()) image->sprite = weaponIconName;
    // The infinity sign and the ammo count share the panel: exactly one of them is active,
    // depending on unlimitedAmmo.
    if (GameObject* infinity = part("InfinityIcon")) infinity->SetActive(weapon.unlimitedAmmo);
    if (GameObject* ammo = part("WeaponAmmo")) {
        ammo->SetActive(!weapon.unlimitedAmmo);
        if (Text* t = ammo->GetComponent<Text>(); t && !weapon.unlimitedAmmo)
            t->text = std::to_string(weapon.ammo);
    }
    if (currentWeapon != oldWeapon) {
        // An empty oldWeapon means that this is the first weapon seen, which is no change and
        // plays no animation.
        if (!oldWeapon.empty()) {
            Restart("Weapon");
            Restart("Crosshair");
        }
        oldWeapon = currentWeapon;
    }
    if (Scripts::gameData()->mobile)
        Show("CycleWeaponButton", hero->amountOfWeapons >= 2 && !hero->vehicleData.isInVehicle);
}

void GamePanel::MirrorExplosive() {
    Korvex* hero = Scripts::korvex();
    if (!hero || !hero->explosive) return;
    const ExplosiveData& data = hero->explosive->explosiveData;
    // The enum value's name doubles as the sprite name.
    explosiveIconName = std::string(EnumItemName(EnumNames<EXPLOSIVES>::items, int(hero->currentExplosive)));
    GameObject* explosive = Child("Explosive");
    if (!explosive) return;
    if (GameObject* icon = GenericFunctionsScript::FindChild(explosive, "ExplosiveIcon"))
        if (UiImage* image = icon->GetComponent<UiImage>()) image->sprite = explosiveIconName;
    GameObject* infinity = GenericFunctionsScript::FindChild(explosive, "InfinityIcon");
    GameObject* ammo = GenericFunctionsScript::FindChild(explosive, "ExplosiveAmmo");
    if (data.unlimitedAmmo) {
        if (infinity) infinity->SetActive(true);
        if (ammo) ammo->SetActive(false);
    } else if (data.ammo >= 1) {
        if (infinity) infinity->SetActive(false);
        if (ammo) {
            ammo->SetActive(true);
            if (Text* t = ammo->GetComponent<Text>()) t->text = std::to_string(data.ammo);
        }
    }
}

// Shows the icon named like the gadget's type for each gadget the hero carries. Icons are only
// switched on here, not off.
void GamePanel::MirrorGadgets() {
    Korvex* hero = Scripts::korvex();
    GameObject* gadgets = Child("Gadgets");
    if (!hero || !gadgets) return;
    for (const auto& gadget : hero->gadgets)
        if (GameObject* icon = GenericFunctionsScript::FindChildSimple(gadgets, gadget->type);
            icon && !icon->activeSelf())
            icon->SetActive(true);
}

void GamePanel::MirrorHealth() {
    Korvex* hero = Scripts::korvex();
    if (!hero) return;
    // Health counts to 100, so 35 gives 0.35, which is both the bar's scale and the value compared
    // with kLowHealth.
    const float p = hero->characterData.health * 0.01f;
    if (GameObject* fill = Child("HealthFill")) {
        Vec3 s = fill->transform()->localScale();
        // Clamped, because health below 0 or above 100 would flip the bar or stretch it past its
        // frame.
        s.x = std::clamp(p, 0.0f, 1.0f);
        fill->transform()->SetLocalScale(s);
    }
    SetText("HealthValue", std::to_string(int(std::lround(std::max(0.0f, hero->characterData.health)))));
    // A drop since the last frame flashes the hit overlay. A negative lastHealth_ means there is
    // nothing to compare with yet, so the first frame doesn't count as a hit.
    if (lastHealth_ >= 0 && hero->characterData.health < lastHealth_) ActivateHit(1);
    lastHealth_ = hero->characterData.health;
    AudioManager* audio = Scripts::audio();
    // healthWarning makes each crossing act once: falling below the limit starts the endless flash
    // and the alarm, rising above it ends both. At exactly the limit neither branch runs and the
    // present state holds.
    if (p < kLowHealth && !healthWarning) {
        healthWarning = true;
        ActivateHit(-1);
        if (audio) audio->PlaySFX("Interface/LowHealth", 1.0f, 1);
    } else if (p > kLowHealth && healthWarning) {
        healthWarning = false;
        ActivateHit(0);
        if (audio) audio->StopSFX("LowHealth");
    }
    if (GameObject* fill = Child("BulletTimeFill")) {
        Vec3 s = fill->transform()->localScale();
        s.x = std::clamp(hero->characterData.bulletTimeAsPercentage, 0.0f, 1.0f);
        fill->transform()->SetLocalScale(s);
    }
}

// Adds a kill to the streak. In bullet time the kill is counted, but neither the counter nor the
// timer is touched; the next kill outside it shows the full number, so two kills in bullet time
// and one after give "x3".
void GamePanel::AddKillStreakKill() {
    killStreakAmount += 1;
    if (Korvex* hero = Scripts::korvex(); hero && hero->isInBulletTime) return;
    Restart("KillStreak");
    GameObject* streak = Child("KillStreak");
    if (streak)
        if (Text* t = streak->GetComponentInChildren<Text>(true))
            t->text = Prefixed("x", std::to_string(killStreakAmount));
    // Each shown kill starts the time limit afresh; when it runs out, Mirror settles the streak.
    killStreakTimer = kKillStreakTime;
}

// Takes the amount before the shop bonus and multiplies it here, so callers must not multiply it
// themselves. The medal gets the new total, not the amount added.
void GamePanel::AddCash(int32_t amount) {
    GameData& game = *Scripts::gameData();
    game.cash += amount * cashMultiplier;
    Restart("Cash");
    if (MedalsBaseManager* medals = Scripts::medals()) medals->UpdateMedal(10, game.cash);
}

// Books what a notice is worth and then shows it. The name selects the text key, the value and the
// branch; score is used only by "Score". A name that no branch knows still shows its header.
void GamePanel::PickUp(std::string_view name, int32_t score) {
    const std::string n(name);
    const int32_t value = ValueOf(name);
    std::string header = Localised("PickUp" + n);
    std::string description;
    bool shown = true;
    if (OneOf(name, {"DesertEagle", "Weapon", "Remington", "Rpg", "AK47", "CashForKills", "RapidFire",
                     "Magnet", "Pigeon", "Gadget", "TimeFreeze", "Explosive"})) {
        AddScore(value);
    } else if (OneOf(name, {"Silver", "Gold", "Ruby", "Diamond", "CashSmall", "CashMedium", "CashBig",
                            "CashBriefcase"})) {
        // The text needs the multiplied sum, while AddCash gets the plain value and multiplies it
        // itself. With a factor of 2, "Ruby" shows "$ 10000" and adds 10000.
        description = "$ " + std::to_string(value * cashMultiplier);
        AddCash(value);
    } else if (name == "Score") {
        // A plain score notice has no title, just the points passed in, such as "+150".
        header.clear();
        description = Prefixed("+", std::to_string(score));
        AddScore(score);
    } else if (name == "ColdOne") {
        if (MedalsBaseManager* medals = Scripts::medals()) medals->UpdateMedal(4, 1);
    } else if (name == "HiddenPackage") {
        if (MissionData* m = CurrentMission()) m->hiddenPackage = true;
        if (MedalsBaseManager* medals = Scripts::medals()) medals->UpdateMedal(8, 1);
    } else if (name == "OneKill") {
        // A single kill isn't announced. Its value is 0, so the streak step below adds nothing
        // either.
        shown = false;
    }
    // A streak announcement pays its value once; "CashForKills" already counted its own above.
    if (IsStreakNotice(name)) {
        description += " +" + std::to_string(value);
        AddScore(value);
    }
    // Recorded before the return, so it also names a notice that wasn't displayed.
    lastNotice = n;
    if (!shown) return;
    Restart("Notice");
    SetText("NoticeHeader", header);
    SetText("NoticeDescription", description);
}

// Controls the hit overlay: 1 or more plays a sound and flashes once, -1 flashes on and on for low
// health, 0 stops everything. While the endless flash runs, a new hit adds only its sound, as the
// overlay is already blinking.
void GamePanel::ActivateHit(int32_t amount) {
    hitAmount = amount;
    // A single flash still running is stopped first, so two routines don't switch the same object
    // at once.
    if (amount == 0 || !hitLooping) {
        if (flash_) StopRoutine(flash_);
        flash_ = {};
        if (GameObject* hit = Child("Hit")) hit->SetActive(false);
        hitLooping = false;
    }
    if (amount >= 1)
        if (AudioManager* audio = Scripts::audio()) audio->PlaySFX("Interface/Hit");
    if (amount != 0 && !hitLooping) flash_ = StartRoutine(Flash(amount));
}

Routine GamePanel::Flash(int32_t amount) {
    int32_t times = 1;
    // For the endless flash the repeat count is made very large and amount becomes 3, so each
    // round plays all three frames.
    if (amount == -1) {
        hitLooping = true;
        times = 9999;
        amount = 3;
    }
    GameObject* hit = Child("Hit");
    UiImage* image = hit ? hit->GetComponent<UiImage>() : nullptr;
    // The starting alpha is stored once, while hitAlpha_ is still negative. The fade below
    // overwrites the image's alpha, so reading it again later would make each flash fainter.
    if (image && hitAlpha_ < 0) hitAlpha_ = image->color.w;
    for (int32_t i = 0; i < times && hit; ++i) {
        hit->SetActive(true);
        // A stronger hit starts at an earlier frame: 3 plays frames 1 to 3, 2 plays frames 2 and
        // 3, and 1 plays just frame 3. For a plain tint these frames are the full, two thirds and
        // one third of the stored alpha.
        for (int32_t k = 4 - std::clamp(amount, 1, 3); k <= 3; ++k) {
            // Frames "Hit1".."Hit3" of a sheet; a plain tint (no sheet) fades in the same steps.
            if (image && image->spriteSheet.empty())
                image->color.w = hitAlpha_ * float(4 - k) / 3.0f;
            else if (image)
                image->sprite = "Hit" + std::to_string(k);
            co_await WaitSeconds(kHitFrame);
        }
        hit->SetActive(false);
        // The pause with the overlay hidden separates the rounds; without it the endless flash
        // wouldn't blink.
        co_await WaitSeconds(kHitFrame);
    }
}

KX_REGISTER_CLASS(GamePanel);

}  // namespace kx
