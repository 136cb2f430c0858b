/*
 * Makes, tracks and rewards the pick-ups of a level. AddPickUps chooses from a drop list and hands
 * names to AddPickUp, which binds the shared-data entry, instantiates its template, initializes
 * the PickUp on it and registers the object. The PickUp later calls back: PickUpReward when it is
 * collected, Unregister when it goes. The hero and the interface may both be absent, in which case
 * their part of the reward is skipped.
 */
#include "missions/PickUpManager.h"

#include <algorithm>

#include "characters/Gadget.h"
#include "characters/Korvex.h"
#include "combat/WeaponManager.h"
#include "core/Data.h"
#include "core/DataError.h"
#include "core/GameLayers.h"
#include "core/GenericFunctionsScript.h"
#include "core/KeyReader.h"
#include "core/Loader.h"
#include "core/Scripts.h"
#include "interface/GamePanel.h"
#include "interface/InterfaceScript.h"
#include "platform/Log.h"
#include "platform/Random.h"
#include "platform/Transform.h"
#include "presentation/Map.h"

namespace kx {

namespace {

constexpr std::string_view kSkinPrefix = "Skin";

// Gives nullptr when the shared data is not loaded or the section is not a dictionary, so HasEntry
// can answer false instead of raising an error. The pointer borrows from the shared data and must
// not outlive it.
const Dictionary* PickUpSection() {
    const Data* data = Scripts::data();
    if (!data || !data->Shared) return nullptr;
    const DicEntry* section = data->Shared->find(PickUpManager::kSection);
    return section && section->type() == DicEntry::EntryType::DICT ? &section->d() : nullptr;
}

// The throws one "Explosive" pick-up adds: a full load of grenades.
int32_t GrenadeLoad() {
    const std::string file(Data::kSharedFile);
    const DictionaryPtr explosives = ReadDict(*Scripts::data()->Shared, Explosive::kSection, file);
    const std::string context = file + ": " + std::string(Explosive::kSection);
    const DictionaryPtr grenade = ReadDict(*explosives, "Grenade", context);
    return ReadInt(*grenade, "ammo", context + "/Grenade");
}

}  // namespace

bool PickUpManager::HasEntry(std::string_view aType) {
    const Dictionary* section = PickUpSection();
    return section && section->contains(aType);
}

// Returns a record of its own for each call: PickUp::Update counts lifeTime down in its copy,
// which must not shorten the life of later pick-ups of that entry.
PickUpData PickUpManager::BindPickUp(std::string_view aType) {
    const std::string file(Data::kSharedFile);
    const DictionaryPtr section = ReadDict(*Scripts::data()->Shared, kSection, file);
    const std::string context = file + ": " + std::string(kSection);
    const DictionaryPtr entry = ReadDict(*section, aType, context);
    PickUpData data;
    GenericFunctionsScript::ParseDictionaryToClass(*entry, data, context + "/" + std::string(aType));
    return data;
}

// Leaves the list and the counter alone; clearing those is the job of Reset.
void PickUpManager::Initialize() {
    Holder();
    pickupLayer = GameLayers::PickUps;
    pickUpMagnetActive = false;
}

// Tries the held reference, then a scene object of that name, and creates one only when both fail,
// so repeated calls do not pile up holders.
GameObject* PickUpManager::Holder() {
    if (GameObject* held = pickupHolder.get()) return held;
    GameObject* holder = GameObject::Find(kHolderName);
    if (!holder) holder = GameObject::Create(std::string(kHolderName));
    pickupHolder = holder;
    return holder;
}

GameObject* PickUpManager::AddPickUp(std::string_view aType, const Vec3& aPosition, bool aFalling) {
    // Counts requests, so "None" and a missing template raise it too.
    pickUpCounter += 1;
    if (aType == "None") return nullptr;
    const PickUpData data = BindPickUp(aType);
    // A prefab of "PickUpHealthBig" gives "PickUps/PickUpHealthBig_Prefab".
    const std::string path = std::string(kTemplateFolder) + data.prefab + "_Prefab";
    GameObject* object = Loader::Instantiate(path);
    if (!object) {
        Log::Error("[PickUpManager] \"" + std::string(aType) + "\" of " + std::string(Data::kSharedFile) +
                   ": " + std::string(kSection) + ": key \"prefab\": no template \"" + path + "\"");
        return nullptr;
    }
    auto* pickUp = object->AddComponent<PickUp>();
    // Has to happen before the new component's Start runs, which would otherwise treat it as
    // scene-placed and go by its default name "None".
    pickUp->Initialize(data, aPosition, aFalling);
    object->transform()->SetParent(Holder()->transform(), true);
    Register(object);
    // The icon goes by the entry name, which may differ from the reward name the PickUp derives
    // from its prefab.
    if (Map* map = Scripts::map()) map->CreateMapIcon(object, aType);
    return object;
}

void PickUpManager::AddPickUps(const Vec3& aPosition, std::vector<std::string>& aNames, float aRadius) {
    if (aNames.empty()) return;
    // "Random" anywhere in the list switches from dropping all names to dropping one. It is erased
    // from the caller's own list, so a second call with that list would drop every name left in
    // it.
    if (std::ranges::find(aNames, "Random") != aNames.end()) {
        AddPickUp(GetRandomPickupFromList(aNames), aPosition);
        return;
    }
    if (aNames.size() == 1) {
        AddPickUp(aNames.front(), aPosition);
        return;
    }
    for (const std::string& name : aNames) {
        // The offset is flat: a point (0.6, -0.3) with a radius of 2 moves the drop by 1.2 in x
        // and -0.6 in z. The height is settled by the ground search in PickUp::Initialize.
        const Vec2 p = Random::InsideUnitCircle();
        AddPickUp(name, aPosition + Vec3(p.x * aRadius, 0.0f, p.y * aRadius));
    }
}

std::string PickUpManager::GetRandomPickupFromList(std::vector<std::string>& aList) {
    std::erase(aList, std::string("Random"));
    // "Random" alone leaves nothing to drop.
    if (aList.empty()) return "None";
    // Repeated names weigh more: "Random", "HealthSmall", "HealthSmall", "Weapon" gives
    // HealthSmall two times in three. The index relies on Range leaving out its upper bound.
    return aList[size_t(Random::Range(0, int(aList.size())))];
}

// Applies the reward by name and may change that name on the way, so the notice shows what was
// really given. Names without a branch here, such as those worth cash, reach the panel unchanged
// along with their value.
std::string PickUpManager::PickUpReward(GameObject*, std::string_view aType, const PickUpData& aData) {
    std::string name(aType);
    Korvex* hero = Scripts::korvex();
    if (hero) {
        CharacterData& c = hero->characterData;
        if (name == "HealthBig") {
            c.health = c.maxHealth;
        } else if (name == "HealthSmall") {
            // Adds 10 without passing the maximum: 95 of 100 becomes 100.
            c.health = std::min(c.maxHealth, c.health + 10.0f);
        } else if (name == "Gadget") {
            // Draws among the gadgets not yet owned, so the hero gets no duplicate. When he has
            // them all, the notice becomes "GadgetBonus" and no gadget is added.
            std::vector<GADGETS> missing;
            for (const EnumItem& item : EnumNames<GADGETS>::items)
                if (!GadgetManager::GadgetOwned(item.name)) missing.push_back(GADGETS(item.value));
            if (missing.empty()) {
                name = "GadgetBonus";
            } else {
                const GADGETS gadget = missing[size_t(Random::Range(0, int(missing.size())))];
                hero->AddGadget(gadget);
                name = EnumItemName(EnumNames<GADGETS>::items, int(gadget));
            }
        } else if (name == "Explosive") {
            if (hero->explosive) hero->explosive->explosiveData.ammo += GrenadeLoad();
        } else if (name == "Weapon") {
            // The first weapon is always held: the draw is from the others, and with none of them
            // there is nothing to give.
            const WeaponManager* weapons = Scripts::weapons();
            const size_t count = weapons ? weapons->availableWeapons.size() : 0;
            if (count < 2) {
                Log::Warning(
                    "[PickUpManager] a \"Weapon\" pick-up with no weapon but the first available; "
                    "nothing is given");
            } else {
                // Starts at 1 to leave out the first weapon: with three available, the draw is
                // index 1 or 2.
                const std::string& kind = weapons->availableWeapons[size_t(Random::Range(1, int(count)))];
                // A name that is no WEAPONS item gives nothing, and the notice stays "Weapon".
                if (const EnumItem* item = FindEnumItem(EnumNames<WEAPONS>::items, kind)) {
                    hero->AddWeapon(WEAPONS(item->value));
                    name = kind;
                }
            }
        } else if (name.starts_with(kSkinPrefix) && name.size() > kSkinPrefix.size()) {
            // "Skin" is cut off and the rest names the materials; "Skin" alone is ruled out above,
            // since nothing would be left to name.
            hero->ChangeMaterials(name.substr(kSkinPrefix.size()));
        }
    }
    if (InterfaceScript* ui = Scripts::interfaceScript())
        if (GamePanel* panel = ui->gamePanelScript()) panel->PickUp(name, aData.value);
    return name;
}

void PickUpManager::Register(GameObject* aPickUp) {
    // Does not look for duplicates; AddPickUp and PickUp::Start each register their object once,
    // and initialized_ keeps them from both doing so.
    if (aPickUp) pickUps.emplace_back(aPickUp);
}

void PickUpManager::Unregister(const GameObject* aPickUp) {
    // Also sweeps out references whose object is already gone, so the list does not fill up with
    // dead entries.
    std::erase_if(pickUps, [aPickUp](const Ref<GameObject>& p) { return !p || p.get() == aPickUp; });
}

// Only forgets the pick-ups; it destroys no objects and leaves the holder and the magnet switch as
// they are.
void PickUpManager::Reset() {
    pickUpCounter = 0;
    pickUps.clear();
}

}  // namespace kx
