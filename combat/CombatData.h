#pragma once
// Small reads the weapon, projectile and effect registries share: sections of the shared data by
// name, with errors naming the file, the section, the entry and the key.
#include <string>
#include <string_view>

#include "core/DicEntry.h"
#include "platform/Math.h"

namespace kx {

class GameObject;
class Rigidbody;

namespace combat {

// The section of SharedData.txt; DataError naming the file and the section when it is missing.
DictionaryPtr Section(std::string_view aSection);
// The entry of a section; nullptr when the section has no such entry.
DictionaryPtr FindEntry(std::string_view aSection, std::string_view anEntry);
// The entry, or a DataError naming the file, the section and the entry.
DictionaryPtr RequireEntry(std::string_view aSection, std::string_view anEntry);
// "SharedData.txt: <section>/<entry>", the context of key errors.
std::string Context(std::string_view aSection, std::string_view anEntry);
// Shop item bought (false without a run).
bool IsBought(std::string_view aShopItem);
// The unit vector of v; fallback when v is (nearly) zero.
Vec3 Normalized(const Vec3& v, const Vec3& fallback = Vec3(0.0f, 0.0f, 1.0f));
// The name of a random variant of a sound: "Base_N" is "Base" followed by 1 .. N-1 ("Base_1" gives
// "Base1"); a name without "_" is itself.
std::string SoundVariant(std::string_view aSound);
// Plays "<folder>/<sound>" placed on the object in the set; nothing for "None" or without audio.
void PlaySound(std::string_view aFolder, std::string_view aSound, GameObject* anObject,
               std::string_view aSet);
// Every particle system of the object and below it.
void PlayParticles(GameObject* anObject);
void SetEmission(GameObject* anObject, bool anOn);
// Sets the shake intensity of the active camera (when there is one).
void ShakeCamera(float anIntensity);
// The active camera's object, or nullptr.
GameObject* ActiveCamera();
// A torque direction: aDirection turned about world up by (k + 90) degrees, k whole in [-20, 20].
Vec3 TurnedTorque(const Vec3& aDirection);

}  // namespace combat
}  // namespace kx
