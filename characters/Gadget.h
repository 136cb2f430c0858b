#pragma once
// What the hero picks up during a mission and keeps to its end, made by the class of its kind's
// name: a frozen bullet-time reserve, a rescue from death, a cash magnet, cash for kills and
// rapid fire. Stepped by the hero every frame.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ClassRegistry.h"
#include "platform/Fields.h"

namespace kx {

struct CharacterData;
class Weapon;

enum class GADGETS { TimeFreeze = 0, Pigeon = 1, Magnet = 2, CashForKills = 3, RapidFire = 4 };
KX_ENUM_NAMES(GADGETS, TimeFreeze, Pigeon, Magnet, CashForKills, RapidFire);

using WeaponSlots = std::vector<std::unique_ptr<Weapon>>;

class Gadget : public Reflected {
public:
    std::string type = "Default";  // the class name once initialised
    bool gadgetActive = false;
    int32_t activationTime = 0;  // the mission clock (ms) when it was made

    void Initialize(CharacterData& aCharacterData, WeaponSlots& aWeaponArray);
    virtual void InitializeSpecific(CharacterData& /*aCharacterData*/, WeaponSlots& /*aWeaponArray*/) {}
    virtual void Update() {}
    virtual void ResetGadget() {}
    virtual void SetGadgetActive(bool aState) { gadgetActive = aState; }
    virtual void Destroy() {}

protected:
    static void Announce(std::string_view aSound);
};

// Bullet time never runs out.
class TimeFreeze : public Gadget {
public:
    void InitializeSpecific(CharacterData& aCharacterData, WeaponSlots&) override;
    void Update() override;

private:
    CharacterData* data_ = nullptr;  // the hero's, who owns this gadget
};

// A fatal hit lifts the hero at full health instead (every time: the gadget stays).
class Pigeon : public Gadget {
public:
    void InitializeSpecific(CharacterData&, WeaponSlots&) override;
};

// Pick-ups within 50 m fly to the hero.
class Magnet : public Gadget {
public:
    void InitializeSpecific(CharacterData&, WeaponSlots&) override;
};

// Each enemy kill also pays its score in cash.
class CashForKills : public Gadget {
public:
    void InitializeSpecific(CharacterData&, WeaponSlots&) override;
};

// The hero's weapons fire four times as often.
class RapidFire : public Gadget {
public:
    void InitializeSpecific(CharacterData&, WeaponSlots&) override;
};

// The gadget registry of a level; the gadgets themselves are the hero's.
class GadgetManager {
public:
    void Initialize() {}
    // The hero holds a gadget of that class, active or not (false without a hero).
    static bool GadgetOwned(std::string_view aGadgetname);
};

}  // namespace kx
