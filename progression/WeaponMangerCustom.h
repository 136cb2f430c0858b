#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "progression/WeaponData.h"

namespace kx {

// The weapon progress of the run (Scripts::weaponProgress()): one record per weapon kind, at the
// place of its weapon number, saved into GameData.WeaponProgress. Its other output is the three
// key-value entries per weapon the hero's weapons read when they are made: name + "ammo" (integer),
// name + "accuracy" and name + "rof" (floats), written from the levels at start-up and after
// every change, so no weapon reads a missing entry as 0 and is dropped on its first frame.
class WeaponMangerCustom {
public:
    static constexpr std::array<std::string_view, 4> WeaponSaveList = {"bought", "ammo", "accuracy", "rof"};
    // Steps of an upgrade bar: a level's factor is level / kTotalUpgration.
    static constexpr int32_t kTotalUpgration = 7;
    // Rounds of ammunition per ammunition level.
    static constexpr int32_t kAmmoPerLevel = 50;

    std::vector<WeaponData> WeaponProgress;  // position = weapon number

    // Start-up: the stored records placed by weapon number over the defaults (one record per weapon
    // kind, the starting weapon bought), then the key-value entries of every weapon. "Dynamic" and
    // "" store nothing: the defaults alone. A damaged text is logged naming Globals.txt and the key
    // and gives the defaults; the stored text is left as it is until the first change.
    void LoadWeaponProgress(std::string_view text);
    // The records into GameData.WeaponProgress, the game state saved, the key-value entries written.
    void SaveWeaponProgress();
    // The stored form of the records: ProgressJson, "Weapon" + number, in list order.
    std::string WeaponProgressText() const;

    // The record of weapon n; nullptr outside the list.
    WeaponData* Weapon(int32_t n);
    // The three key-value entries of every weapon kind from its record's levels.
    void WritePrefs() const;

    // The records a run starts with: one per weapon kind, only the starting weapon bought.
    static std::vector<WeaponData> DefaultProgress();
    // The three key-value entries of one weapon from its levels, under its kind's name.
    static void WritePrefs(std::string_view name, const WeaponData& record);
    // What a level writes: ammunition rounds, accuracy factor (0..1, 1 = no spread), and the rate
    // factor (seconds between shots; fewer as the level climbs).
    static int32_t AmmoForLevel(int32_t level) { return level * kAmmoPerLevel; }
    static float AccuracyForLevel(int32_t level) { return float(level) / float(kTotalUpgration); }
    static float RofForLevel(int32_t level) { return 1.0f - float(level) / float(kTotalUpgration); }

private:
    // The stored records over the defaults; throws DataError on a damaged text.
    static std::vector<WeaponData> Decode(std::string_view text);
};

}  // namespace kx
