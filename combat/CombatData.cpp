/*
 * Gives the combat code its shared lookups and small effects. Data reads all go through Section,
 * which throws when there is no shared data; FindEntry and RequireEntry build on it and differ in
 * whether a missing entry is a null result or an error. The sound, particle and camera helpers
 * instead do nothing, or return null, when the manager or object they need is absent, so callers
 * need no checks of their own.
 */
#include "combat/CombatData.h"

#include <algorithm>

#include "core/Data.h"
#include "core/DataError.h"
#include "core/GameData.h"
#include "core/KeyReader.h"
#include "core/Scripts.h"
#include "missions/ShopItemManager.h"
#include "platform/GameObject.h"
#include "platform/Random.h"
#include "platform/render/ParticleSystem.h"
#include "presentation/AudioManager.h"
#include "presentation/CameraData.h"
#include "presentation/CameraManager.h"

namespace kx::combat {

DictionaryPtr Section(std::string_view aSection) {
    const Data* data = Scripts::data();
    if (!data)
        throw DataError(std::string(Data::kSharedFile) + ": no shared data for \"" + std::string(aSection) +
                        "\"");
    return ReadDict(*data->Shared, aSection, Data::kSharedFile);
}

DictionaryPtr FindEntry(std::string_view aSection, std::string_view anEntry) {
    const DictionaryPtr section = Section(aSection);
    const DicEntry* entry = section->find(anEntry);
    // An entry that exists but is not a dictionary counts as absent, so callers have just the null
    // case to handle.
    if (!entry || entry->type() != DicEntry::EntryType::DICT) return nullptr;
    return entry->dPtr();
}

DictionaryPtr RequireEntry(std::string_view aSection, std::string_view anEntry) {
    const DictionaryPtr section = Section(aSection);
    return ReadDict(*section, anEntry, std::string(Data::kSharedFile) + ": " + std::string(aSection));
}

std::string Context(std::string_view aSection, std::string_view anEntry) {
    return std::string(Data::kSharedFile) + ": " + std::string(aSection) + "/" + std::string(anEntry);
}

bool IsBought(std::string_view aShopItem) {
    return Scripts::gameData() && ShopItemManager::IsBought(aShopItem);
}

Vec3 Normalized(const Vec3& v, const Vec3& fallback) {
    const float length = Math::Length(v);
    // The length test avoids dividing by zero when two positions coincide, as with an object
    // exactly at a blast's centre.
    return length > Math::Epsilon ? v / length : fallback;
}

// Cuts at the first underscore and reads the number after it: "Shot_4" gives Shot1, Shot2 or
// Shot3. Text that is no number, as in "Gun_Big_3", throws in stoi and yields the bare "Gun".
std::string SoundVariant(std::string_view aSound) {
    const size_t cut = aSound.find('_');
    if (cut == std::string_view::npos) return std::string(aSound);
    const std::string base(aSound.substr(0, cut));
    int count = 0;
    try {
        count = std::stoi(std::string(aSound.substr(cut + 1)));
    } catch (const std::exception&) {
        return base;
    }
    // "_1" and anything smaller has one variant; the upper bound is left out.
    const int n = count <= 2 ? 1 : Random::Range(1, count);
    return base + std::to_string(n);
}

void PlaySound(std::string_view aFolder, std::string_view aSound, GameObject* anObject,
               std::string_view aSet) {
    if (aSound.empty() || aSound == "None") return;
    AudioManager* audio = Scripts::audio();
    if (!audio) return;
    const std::string name = std::string(aFolder) + "/" + std::string(aSound);
    // Without an object the sound plays unplaced and aSet goes unused.
    if (anObject)
        audio->PlaySFX3D(name, anObject, aSet);
    else
        audio->PlaySFX(name);
}

void PlayParticles(GameObject* anObject) {
    if (!anObject) return;
    for (ParticleSystem* p : anObject->GetComponentsInChildren<ParticleSystem>(true)) p->Play();
}

void SetEmission(GameObject* anObject, bool anOn) {
    if (!anObject) return;
    for (ParticleSystem* p : anObject->GetComponentsInChildren<ParticleSystem>(true)) {
        p->emissionEnabled = anOn;
        // Systems already playing are left alone, so calling this every frame does not restart
        // them. Switching off stops just the emission, not the system.
        if (anOn && !p->isPlaying()) p->Play();
    }
}

void ShakeCamera(float anIntensity) {
    CameraManager* cameras = Scripts::cameras();
    // The intensity is replaced, not added to, so a weak shake set later overrides a stronger one.
    if (cameras && cameras->activeCameraData) cameras->activeCameraData->shakeIntensity = anIntensity;
}

GameObject* ActiveCamera() {
    CameraManager* cameras = Scripts::cameras();
    return cameras ? cameras->activeCamera.get() : nullptr;
}

// The turn is 70 to 110 degrees, so a level push gives a level axis roughly across it and the body
// tumbles along its path. A purely vertical direction comes back unchanged.
Vec3 TurnedTorque(const Vec3& aDirection) {
    const float k = float(Random::RangeInclusive(-20, 20));
    return Math::AngleAxis(k + 90.0f, Math::Up) * aDirection;
}

}  // namespace kx::combat
