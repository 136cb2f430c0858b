/*
 * Makes characters from the shared data and keeps them under one holder object, whose children
 * serve as the list of living characters: the cap counts them, and auto-aim and the input switch
 * walk them. A request passes the cap, has its record bound by kind, is adjusted for the hero or
 * checked against buildAI for enemies, and ends in Make, which builds the object and hands it to
 * the holder. Nothing else here records who exists, so a character outside the holder is not seen
 * by these methods.
 */
#include "characters/CharacterManager.h"

#include <cmath>

#include "core/Data.h"
#include "core/DataError.h"
#include "core/GameData.h"
#include "core/GenericFunctionsScript.h"
#include "core/KeyReader.h"
#include "core/Loader.h"
#include "core/Scripts.h"
#include "missions/SpawnerManager.h"
#include "platform/Log.h"
#include "platform/World.h"
#include "presentation/Map.h"

namespace kx {

namespace {

// These two lists choose the class a kind is given, "Enemy" or "Boss"; a kind in neither list,
// other than "Korvex", only causes a warning.
bool IsSoldierKind(std::string_view k) {
    return k == "EnemySoldier" || k == "EnemyArmored" || k == "EnemySwat" || k == "EnemySuit";
}
bool IsBossKind(std::string_view k) {
    return k == "EnemyDurod" || k == "EnemyJuggernaut" || k == "EnemyBigBoss";
}

}  // namespace

// Game data has to be loaded by now for the mobile cap to apply, as it depends on the running
// mission. Without game data, or off mobile, maximumAllowedCharacters keeps its value.
void CharacterManager::Initialize() {
    characterHolder = Holder();
    const GameData* game = Scripts::gameData();
    if (game && game->mobile)
        maximumAllowedCharacters =
            game->RunningMission < kMobileLateFromMission ? kMobileEarlyCap : kMobileLateCap;
}

// Tries the kept reference, then the scene by name, and creates the object only when both fail, so
// a holder that has gone is replaced on the next call.
GameObject* CharacterManager::Holder() {
    if (GameObject* held = characterHolder.get()) return held;
    GameObject* holder = GameObject::Find(kHolderName);
    if (!holder) holder = GameObject::Create(std::string(kHolderName));
    characterHolder = holder;
    return holder;
}

// Returns a fresh record on each call, so changes made for one character do not reach the next of
// its kind. The context strings carry file, section and kind for error messages.
CharacterData CharacterManager::BindCharacter(std::string_view aType) {
    const std::string file(Data::kSharedFile);
    const DictionaryPtr section = ReadDict(*Scripts::data()->Shared, kSection, file);
    const std::string context = file + ": " + std::string(kSection);
    const DictionaryPtr entry = ReadDict(*section, aType, context);
    CharacterData data;
    GenericFunctionsScript::ParseDictionaryToClass(*entry, data, context + "/" + std::string(aType));
    return data;
}

bool CharacterManager::AddCharacter(std::string_view aType, CONTROLLER aController,
                                    const SpawnData& aSpawnData) {
    GameObject* holder = Holder();
    // Checked before the data is read. The hero counts towards the cap too, since he hangs under
    // the same holder.
    if (holder->transform()->childCount() >= maximumAllowedCharacters) return false;
    CharacterData data = BindCharacter(aType);
    const GameData& game = *Scripts::gameData();
    if (IsSoldierKind(aType) || IsBossKind(aType)) {
        // False means refused, by the cap or by buildAI. True does not promise a character: an
        // unknown kind, or a failure inside Make, also ends in true.
        if (!game.buildAI) return false;
        Character* made = Make("Enemies/" + data.prefab + "_Prefab", IsBossKind(aType) ? "Boss" : "Enemy",
                               aType, aController, data, aSpawnData);
        if (Map* map = Scripts::map(); map && made) map->CreateMapIcon(made->gameObject(), aType);
    } else if (aType == "Korvex") {
        // These settings replace whatever the hero's entry holds, so a weapon written there has no
        // effect.
        data.godMode = game.godMode;
        data.autoAim = game.mobile;
        data.weapon = "Magnum";
        Make("Korvex/" + data.prefab + "_Prefab", "Korvex", aType, aController, data, aSpawnData);
    } else {
        WarnOnce(aType, "[CharacterManager] \"" + std::string(aType) + "\" of " +
                            std::string(Data::kSharedFile) + ": " + std::string(kSection) +
                            " is no kind of character; nothing is made");
    }
    return true;
}

bool CharacterManager::AddCharacter(std::string_view aType, CONTROLLER aController,
                                    GameObject* aSpawnObject) {
    // The spawn data is looked up by the spawn object together with its parent; a null object or
    // one without a parent passes a null parent on.
    GameObject* parent = aSpawnObject && aSpawnObject->transform()->parent()
                             ? aSpawnObject->transform()->parent()->gameObject()
                             : nullptr;
    return AddCharacter(aType, aController, SpawnerManager::GetExistingSpawnData(parent, aSpawnObject));
}

Character* CharacterManager::Make(std::string_view aTemplate, std::string_view aClass, std::string_view aType,
                                  CONTROLLER aController, const CharacterData& data,
                                  const SpawnData& aSpawnData) {
    // Tested before the template is instantiated, so a missing class leaves no object behind.
    if (!ClassRegistry::Find(aClass)) {
        // The soldier and boss classes come with their own issue (docs/seams.md).
        WarnOnce(aClass, "[CharacterManager] no character class \"" + std::string(aClass) + "\" for \"" +
                             std::string(aType) + "\"; nothing is made");
        return nullptr;
    }
    GameObject* object = Loader::Instantiate(aTemplate);
    if (!object) {
        Log::Error("[CharacterManager] \"" + std::string(aType) + "\" of " + std::string(Data::kSharedFile) +
                   ": " + std::string(kSection) + ": key \"prefab\": no template \"" +
                   std::string(aTemplate) + "\"");
        return nullptr;
    }
    auto* character = dynamic_cast<Character*>(object->AddComponent(aClass));
    if (!character) {
        // The template's object already exists here and has to go, or it would stay in the scene
        // without a character.
        World::DestroyImmediate(object);
        return nullptr;
    }
    character->Initialize(aType, aController, data, aSpawnData);
    // Joins the holder only once initialized, so the cap, auto-aim and the input switch do not
    // meet a half-made character.
    object->transform()->SetParent(Holder()->transform());
    return character;
}

void CharacterManager::WarnOnce(std::string_view key, const std::string& message) {
    // The insert reports whether the key is new, which limits the log to one warning per key even
    // if a spawner keeps asking.
    if (warned_.insert(std::string(key)).second) Log::Warning(message);
}

Character* CharacterManager::AutoAimEnemy(GameObject* anObject, float aMaxSqrMagnitude,
                                          float aMaxAngle) const {
    const GameObject* holder = characterHolder.get();
    if (!anObject || !holder) return nullptr;
    const Transform& aim = *anObject->transform();
    const Vec3 p = aim.position();
    // Direction and distance are judged on the level. An aim pointing straight up or down has no
    // level direction, so no enemy is chosen.
    Vec3 f = aim.forward();
    f.y = 0.0f;
    if (glm::length(f) < 1e-6f) return nullptr;
    f = glm::normalize(f);
    // The reach is squared once more: the hero passes 50 for 50 metres.
    const float reach = aMaxSqrMagnitude * aMaxSqrMagnitude;
    Character* best = nullptr;
    float bestDistance = 0.0f;
    for (Transform* child : holder->transform()->children()) {
        Character* enemy = child->gameObject()->GetComponent<Character>();
        if (!enemy || !enemy->IsEnemySoldier()) continue;
        const Vec3 e = child->position();
        Vec3 d = e - p;
        d.y = 0.0f;
        const float length = glm::length(d);
        // Measured to either side of the aim, so aMaxAngle is half the full cone. The clamp keeps
        // rounding just past 1 from making acos return NaN.
        const float angle =
            length < 1e-6f ? 0.0f : glm::degrees(std::acos(glm::clamp(glm::dot(d / length, f), -1.0f, 1.0f)));
        // Height in the aiming object's own space: the enemy's origin must lie below it by more
        // than 0 and at most 2. An origin 1.7 below passes; one level with it or 2.5 below is
        // skipped.
        const float y = aim.InverseTransformPoint(e).y;
        if (angle > aMaxAngle || y < -2.0f || y >= 0.0f) continue;
        const float distance = glm::dot(d, d);
        if (distance > reach) continue;
        // The later of equal candidates wins.
        if (!best || distance <= bestDistance) {
            best = enemy;
            bestDistance = distance;
        }
    }
    return best;
}

// Reaches only the soldiers present at the time of the call; one added later is not affected.
// Without a holder there is nobody to switch, and none is created.
void CharacterManager::AllowInputEnemies(bool aState) {
    const GameObject* holder = characterHolder.get();
    if (!holder) return;
    for (Transform* child : holder->transform()->children())
        if (Character* c = child->gameObject()->GetComponent<Character>(); c && c->IsEnemySoldier())
            c->AllowInput(aState);
}

}  // namespace kx
