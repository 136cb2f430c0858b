/*
 * Starts the hero's gadgets and tells whether one is owned. Gadget::Initialize fills the shared
 * fields and then calls InitializeSpecific, where each class marks itself active and may switch on
 * an effect held by the character data, the pick-up manager or the weapon manager. Managers come
 * from Scripts, and a step whose manager is absent is skipped.
 */
#include "characters/Gadget.h"

#include "characters/CharacterData.h"
#include "characters/Korvex.h"
#include "combat/WeaponManager.h"
#include "core/Scripts.h"
#include "missions/MissionManager.h"
#include "missions/PickUpManager.h"
#include "presentation/AudioManager.h"

namespace kx {

void Gadget::Initialize(CharacterData& aCharacterData, WeaponSlots& aWeaponArray) {
    // The registry's name for the concrete class, which GadgetOwned compares with.
    type = std::string(ClassRegistry::NameOf(*this));
    const MissionManager* missions = Scripts::missions();
    // Without a mission or its data the start time falls back to 0.
    activationTime = missions && missions->missionData ? missions->missionData->time : 0;
    InitializeSpecific(aCharacterData, aWeaponArray);
}

void Gadget::Announce(std::string_view aSound) {
    if (AudioManager* audio = Scripts::audio()) audio->PlaySFX(aSound);
}

void TimeFreeze::InitializeSpecific(CharacterData& aCharacterData, WeaponSlots&) {
    // Only the address is kept, so the character data must outlive the gadget's updates.
    data_ = &aCharacterData;
    gadgetActive = true;
    Announce("Interface/GadgetBulletTime");
}

void TimeFreeze::Update() {
    // Written again on each update while active, so a value lowered in between goes back to 1.
    if (gadgetActive && data_) data_->bulletTimeAsPercentage = 1.0f;
}

void Pigeon::InitializeSpecific(CharacterData&, WeaponSlots&) {
    gadgetActive = true;
    Announce("Interface/GadgetHolyPigeon");
}

void Magnet::InitializeSpecific(CharacterData&, WeaponSlots&) {
    gadgetActive = true;
    if (PickUpManager* pickUps = Scripts::pickUps()) pickUps->pickUpMagnetActive = true;
    Announce("Interface/GadgetCashMagnet");
}

void CashForKills::InitializeSpecific(CharacterData&, WeaponSlots&) {
    gadgetActive = true;
    Announce("Interface/GadgetPainKiller");
}

void RapidFire::InitializeSpecific(CharacterData&, WeaponSlots&) {
    gadgetActive = true;
    if (WeaponManager* weapons = Scripts::weapons()) weapons->rapidFire = true;
}

// Without a hero nothing counts as owned. The name must match type exactly, including case.
bool GadgetManager::GadgetOwned(std::string_view aGadgetname) {
    const Korvex* hero = Scripts::korvex();
    if (!hero) return false;
    for (const auto& g : hero->gadgets)
        if (g->type == aGadgetname) return true;
    return false;
}

KX_REGISTER_CLASS(TimeFreeze);
KX_REGISTER_CLASS(Pigeon);
KX_REGISTER_CLASS(Magnet);
KX_REGISTER_CLASS(CashForKills);
KX_REGISTER_CLASS(RapidFire);

}  // namespace kx
