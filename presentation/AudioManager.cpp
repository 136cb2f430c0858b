/*
 * Plays effects and music by name and keeps a list of the sources of each kind, so they can be
 * stopped, muted and levelled later. The public play calls funnel into PlayEffect, PlayPlaced and
 * PlayPiece, which load the clip, add an AudioSource to an object, set it up, schedule its end,
 * start it and add it to its list. Sources are owned by their objects; the lists hold Refs that go
 * empty when a source is destroyed, so each walk checks for that. Volumes and mute switches come
 * from Scripts::data(), which must exist before anything is played.
 */
#include "presentation/AudioManager.h"
#include "core/Scripts.h"

#include <algorithm>
#include <memory>

#include "core/BuiltinData.h"
#include "core/Data.h"
#include "core/DataError.h"
#include "core/DicEntry.h"
#include "core/GameData.h"
#include "core/KeyReader.h"
#include "core/UserData.h"
#include "platform/GameObject.h"
#include "platform/Input.h"
#include "platform/Log.h"
#include "platform/audio/AudioClips.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"

namespace kx {

namespace {

// A bundle changes the folder by being named at all, and its name is not part of the path: Click
// is Audio/SFX/Click_SFX without a bundle and Audio/Click_SFX with one.
std::string EffectPath(std::string_view bundle, std::string_view name) {
    return (bundle.empty() ? "Audio/SFX/" : "Audio/") + std::string(name) + "_SFX";
}

std::string MusicPath(std::string_view bundle, std::string_view name) {
    return (bundle.empty() ? "Audio/Music/" : "Audio/") + std::string(name) + "_MSC";
}

std::string EffectMissing(std::string_view bundle, std::string_view name) {
    if (bundle.empty()) return "SFX sound not found: " + EffectPath(bundle, name);
    return "SFX sound not found in bundle " + std::string(bundle) + ": " + EffectPath(bundle, name);
}

std::string MusicMissing(std::string_view bundle, std::string_view name) {
    if (bundle.empty()) return "Music not found: " + MusicPath(bundle, name);
    return "Music not found in bundle " + std::string(bundle) + ": " + MusicPath(bundle, name);
}

// 0 plays once, n > 0 plays n + 1 times, negative loops until stopped; a source that ends is
// destroyed when its plays are done.
void ApplyLoop(AudioSource& source, int aLoop) {
    if (aLoop < 0) {
        source.loop = true;
        return;
    }
    source.loop = aLoop > 0;
    // The clip must be set before this call, since its length times the ends: a 2 second clip with
    // aLoop 2 is destroyed after 6 seconds, three plays. For a count above 0 the source itself
    // loops, and this timer is what ends it.
    Destroy(&source, source.clip->length() * float(aLoop + 1));
}

bool EffectsMuted() {
    return !Scripts::data()->sfx || Scripts::data()->muteAllSound;
}

bool MusicMuted() {
    return !Scripts::data()->music || Scripts::data()->muteAllSound;
}

// The newest living source playing clipName; dead entries met on the way are dropped.
std::vector<Ref<AudioSource>>::iterator FindNewest(std::vector<Ref<AudioSource>>& list,
                                                   const std::string& clipName) {
    // Sources are appended as they start, so walking backwards meets the newest first, and erasing
    // an entry doesn't shift those still to be visited.
    for (size_t i = list.size(); i-- > 0;) {
        if (!list[i]) {
            list.erase(list.begin() + long(i));
            continue;
        }
        // Clip names carry their suffix, so clipName must end in _SFX or _MSC as the callers build
        // it.
        if (list[i]->clip && list[i]->clip->name == clipName) return list.begin() + long(i);
    }
    return list.end();
}

void StopSource(AudioSource& source) {
    source.Stop();
    Destroy(&source);
}

void StopNewest(std::vector<Ref<AudioSource>>& list, const std::string& clipName) {
    auto it = FindNewest(list, clipName);
    if (it == list.end()) return;
    // FindNewest returns living sources or the end, so both dereferences hold here.
    StopSource(**it);
    list.erase(it);
}

void StopEvery(std::vector<Ref<AudioSource>>& list) {
    for (size_t i = list.size(); i-- > 0;)
        if (list[i]) StopSource(*list[i]);
    list.clear();
}

// Backwards for the same reason as in FindNewest: dead entries are erased on the way.
void MuteEvery(std::vector<Ref<AudioSource>>& list, bool muted) {
    for (size_t i = list.size(); i-- > 0;) {
        if (list[i])
            list[i]->mute = muted;
        else
            list.erase(list.begin() + long(i));
    }
}

void LevelEvery(std::vector<Ref<AudioSource>>& list, float volume) {
    for (size_t i = list.size(); i-- > 0;)
        if (list[i]) list[i]->volume = volume;
}

void DropDead(std::vector<Ref<AudioSource>>& list) {
    std::erase_if(list, [](const Ref<AudioSource>& s) { return !s; });
}

// One key of a sound set onto a new placed source; the loop count goes to `loop`.
void ApplySetKey(AudioSource& source, const std::string& key, const DicEntry& value, int& loop) {
    // A key not named here is ignored, and an unknown RolloffMode keeps the mode already set.
    // Volume is a factor on the player's setting: 0.5 with sfxVolume 0.8 plays at 0.4.
    if (key == "Volume") {
        source.volume = value.f() * Scripts::data()->sfxVolume;
    } else if (key == "Pitch") {
        source.pitch = value.f();
    } else if (key == "PanLevel") {
        source.spatialBlend = value.f();
    } else if (key == "MinDistance") {
        source.minDistance = value.f();
    } else if (key == "MaxDistance") {
        source.maxDistance = value.f();
    } else if (key == "RolloffMode") {
        const std::string& mode = value.s();
        if (mode == "Linear") source.rolloffMode = AudioRolloffMode::Linear;
        if (mode == "Logarithmic") source.rolloffMode = AudioRolloffMode::Logarithmic;
    } else if (key == "DopplerLevel") {
        source.dopplerLevel = value.f();
    } else if (key == "Spread") {
        source.spread = value.f();
    } else if (key == "Loop") {
        // Handed back instead of applied, because ApplyLoop schedules the destruction and must run
        // once, after all keys are read.
        loop = value.i();
    }
}

}  // namespace

AudioManager::AudioManager() {
    // The folder has to be set before the first clip is loaded by any play call.
    AudioClips::SetFolder(BuiltinData::Folder());
    AudioObject();
}

// The object that carries the listener and the sources not bound to another object. It survives
// scene loads; should it be destroyed anyway, the next call makes a new one.
GameObject* AudioManager::AudioObject() {
    if (!audioGameObject) {
        GameObject* audio = GameObject::Create(std::string(kAudioObjectName));
        audio->AddComponent<AudioListener>();
        DontDestroyOnLoad(audio);
        audioGameObject = audio;
    }
    return audioGameObject.get();
}

AudioManager::~AudioManager() {
    // Only the manager's own object goes, with the sources on it; sources bound to other objects
    // stay with those objects.
    if (audioGameObject) Destroy(audioGameObject.get());
}

// --- playing ---

void AudioManager::PlaySFX(std::string_view aSFXName, float aVolume, int aLoop) {
    // The empty bundle name stands for no bundle in the path and message helpers.
    PlayEffect({}, aSFXName, aVolume, aLoop);
}

void AudioManager::PlaySFX(const AudioBundle& bundle, std::string_view aSFXName, float aVolume, int aLoop) {
    PlayEffect(bundle.name, aSFXName, aVolume, aLoop);
}

void AudioManager::PlayEffect(std::string_view bundle, std::string_view aSFXName, float aVolume, int aLoop) {
    std::shared_ptr<const AudioClip> clip = AudioClips::Load(EffectPath(bundle, aSFXName));
    if (!clip) {
        Log::Error(EffectMissing(bundle, aSFXName));
        return;
    }
    AudioSource* source = AudioObject()->AddComponent<AudioSource>();
    if (!source) return;
    source->priority = 10;
    source->clip = clip;
    source->volume = Scripts::data()->sfxVolume * aVolume;
    source->minDistance = 50.0f;
    source->dopplerLevel = 0.0f;
    // A muted effect still plays silently and joins the list, so unmuting halfway lets the rest of
    // it be heard.
    source->mute = EffectsMuted();
    ApplyLoop(*source, aLoop);
    source->Play();
    effectsAudioSources.emplace_back(source);
}

void AudioManager::PlaySFX3D(std::string_view aSFXName, GameObject* anObjectToBindTo) {
    // The sound's own name doubles as the name of its sound set.
    PlayPlaced({}, aSFXName, anObjectToBindTo, aSFXName);
}

void AudioManager::PlaySFX3D(std::string_view aSFXName, GameObject* anObjectToBindTo, std::string_view aSet) {
    PlayPlaced({}, aSFXName, anObjectToBindTo, aSet);
}

void AudioManager::PlaySFX3D(const AudioBundle& bundle, std::string_view aSFXName,
                             GameObject* anObjectToBindTo, std::string_view aSet) {
    PlayPlaced(bundle.name, aSFXName, anObjectToBindTo, aSet);
}

// Returns null when the section or the set is absent, which callers treat as a reason to fall
// back. A section or set of the wrong type throws instead, with the set's name added to the
// message. The pointer leads into the shared data and is not the caller's to keep or free.
const Dictionary* AudioManager::FindSoundSet(std::string_view aSet) {
    const DicEntry* section = Scripts::data()->Shared ? Scripts::data()->Shared->find("SoundSet") : nullptr;
    if (!section) return nullptr;
    try {
        const DicEntry* set = section->d().find(aSet);
        return set ? &set->d() : nullptr;
    } catch (const DataError& error) {
        throw DataError(KeyErrorMessage(std::string(Data::kSharedFile) + ": SoundSet", aSet, error.what()));
    }
}

void AudioManager::PlayPlaced(std::string_view bundle, std::string_view aSFXName,
                              GameObject* anObjectToBindTo, std::string_view aSet) {
    if (!anObjectToBindTo) {
        if (Scripts::gameData()->soundDebug)
            Log::Error("GameObject was 'null'. This function needs an object.");
        return;
    }
    // Follows the set really used, so an error in a fallback set is reported under Default and not
    // under the name asked for.
    std::string setName(aSet);
    const Dictionary* set = FindSoundSet(aSet);
    if (!set) {
        if (Scripts::gameData()->soundDebug)
            Log::Warning("There is not SoundSet for this sound : " + std::string(aSFXName) +
                         " Reverting to default so stuff gets played!");
        // Second choice after the named set. If Default is missing too, set stays null, the
        // built-in values below apply, and the error is logged once per manager rather than for
        // each sound.
        setName = "Default";
        set = FindSoundSet(setName);
        if (!set && !warnedNoDefaultSet_) {
            Log::Error("[AudioManager] " + std::string(Data::kSharedFile) +
                       ": SoundSet has no set \"Default\"; placed sounds play with the built-in settings");
            warnedNoDefaultSet_ = true;
        }
    }
    std::shared_ptr<const AudioClip> clip = AudioClips::Load(EffectPath(bundle, aSFXName));
    if (!clip) {
        if (Scripts::gameData()->soundDebug) Log::Error(EffectMissing(bundle, aSFXName));
        return;
    }
    AudioSource* source = anObjectToBindTo->AddComponent<AudioSource>();
    if (!source) return;
    source->priority = 10;
    source->clip = clip;
    // Built-in values come first and the set's keys overwrite them, so a set need list only what
    // differs. As they stand, the sound is fully placed and fades linearly between distances 5 and
    // 50.
    source->volume = Scripts::data()->sfxVolume;
    source->pitch = 1.0f;
    source->spatialBlend = 1.0f;
    source->minDistance = 5.0f;
    source->maxDistance = 50.0f;
    source->rolloffMode = AudioRolloffMode::Linear;
    source->dopplerLevel = 1.0f;
    source->spread = 0.0f;
    int loop = 0;
    if (set) {
        for (const auto& [key, value] : *set) {
            try {
                ApplySetKey(*source, key, value, loop);
            } catch (const DataError& error) {
                // The half-configured source is removed before the error goes on; it was never
                // started or listed.
                Destroy(source);
                throw DataError(KeyErrorMessage(std::string(Data::kSharedFile) + ": SoundSet/" + setName, key,
                                                error.what()));
            }
        }
    }
    source->mute = EffectsMuted();
    // Comes after the keys, as the set may have changed the loop count.
    ApplyLoop(*source, loop);
    source->Play();
    effectsAudioSources.emplace_back(source);
}

void AudioManager::PlayMusic(std::string_view aMusicName, float aVolume, int aLoop,
                             GameObject* anObjectToBindTo) {
    PlayPiece({}, aMusicName, aVolume, aLoop, anObjectToBindTo);
}

void AudioManager::PlayMusic(const AudioBundle& bundle, std::string_view aMusicName, float aVolume, int aLoop,
                             GameObject* anObjectToBindTo) {
    PlayPiece(bundle.name, aMusicName, aVolume, aLoop, anObjectToBindTo);
}

// Doesn't stop music that is already playing, so two calls overlap unless the caller stops the
// first. Bound to an object, the piece ends when that object is destroyed; with none it lives on
// the manager's own object.
void AudioManager::PlayPiece(std::string_view bundle, std::string_view aMusicName, float aVolume, int aLoop,
                             GameObject* anObjectToBindTo) {
    GameObject* host = anObjectToBindTo ? anObjectToBindTo : AudioObject();
    std::shared_ptr<const AudioClip> clip = AudioClips::Load(MusicPath(bundle, aMusicName));
    if (!clip) {
        Log::Error(MusicMissing(bundle, aMusicName));
        return;
    }
    AudioSource* source = host->AddComponent<AudioSource>();
    if (!source) return;
    source->priority = 1;
    source->clip = clip;
    source->volume = Scripts::data()->musicVolume * aVolume;
    source->mute = MusicMuted();
    ApplyLoop(*source, aLoop);
    source->Play();
    musicAudioSources.emplace_back(source);
}

// --- by name ---

void AudioManager::StopSFX(std::string_view aName) {
    // Stops the newest source of that name only; older copies play on, and a name that isn't
    // playing does nothing.
    StopNewest(effectsAudioSources, std::string(aName) + "_SFX");
}

void AudioManager::StopMusic(std::string_view aName) {
    StopNewest(musicAudioSources, std::string(aName) + "_MSC");
}

// The pointer is borrowed: the source is destroyed when its plays are done, so use it at once and
// don't store it. The lookup may also shorten the list, which invalidates iterators into it.
AudioSource* AudioManager::GetSFX(std::string_view aName) {
    auto it = FindNewest(effectsAudioSources, std::string(aName) + "_SFX");
    return it == effectsAudioSources.end() ? nullptr : it->get();
}

AudioSource* AudioManager::GetMusic(std::string_view aName) {
    auto it = FindNewest(musicAudioSources, std::string(aName) + "_MSC");
    return it == musicAudioSources.end() ? nullptr : it->get();
}

void AudioManager::SetSFXVolume(std::string_view aName, float aVolume) {
    // Relative to the player's setting: with sfxVolume 0.5, a volume of 0.8 gives 0.4.
    if (AudioSource* source = GetSFX(aName)) source->volume = Scripts::data()->sfxVolume * aVolume;
}

void AudioManager::SetMusicVolume(std::string_view aName, float aVolume) {
    if (AudioSource* source = GetMusic(aName)) source->volume = Scripts::data()->musicVolume * aVolume;
}

// --- whole lists ---

void AudioManager::StopAllSFX() {
    StopEvery(effectsAudioSources);
}

void AudioManager::StopAllMusic() {
    StopEvery(musicAudioSources);
}

void AudioManager::StopAllAudio() {
    StopAllSFX();
    StopAllMusic();
}

void AudioManager::SetAllSFXVolume(float aVolume) {
    // Sets the value as given, without the factor sfxVolume that SetSFXVolume applies: 0.8 here is
    // 0.8 on each source.
    LevelEvery(effectsAudioSources, aVolume);
}

void AudioManager::SetAllMusicVolume(float aVolume) {
    LevelEvery(musicAudioSources, aVolume);
}

void AudioManager::MuteSFX(bool aMuted) {
    // Touches the sources in the list, not the saved switches; an effect started afterwards takes
    // its mute from EffectsMuted.
    MuteEvery(effectsAudioSources, aMuted);
}

void AudioManager::MuteMusic(bool aMuted) {
    MuteEvery(musicAudioSources, aMuted);
}

void AudioManager::MuteAllAudio(bool aMuted) {
    MuteSFX(aMuted);
    MuteMusic(aMuted);
}

void AudioManager::CleanAudioSourcesList() {
    // Sources that ended by timer or went with their object leave empty Refs behind, and without
    // this the lists would keep growing while sounds are played.
    DropDead(effectsAudioSources);
    DropDead(musicAudioSources);
}

// --- per frame ---

void AudioManager::ToggleMuteAllSound() {
    Scripts::data()->muteAllSound = !Scripts::data()->muteAllSound;
    // Read after the flip. Both switches take the new state whatever they were before, so toggling
    // twice leaves effects and music both on.
    const bool on = !Scripts::data()->muteAllSound;
    Scripts::data()->sfx = on;
    MuteSFX(!on);
    Scripts::data()->music = on;
    MuteMusic(!on);
    // The callback is optional. It runs once the switches are final, so a panel that reads them
    // shows the new state, and the save follows for the same reason.
    if (settingsPanelRefresh) settingsPanelRefresh();
    UserData::Save();
}

void AudioManager::Update() {
    // Acts on release, so holding the key doesn't toggle again and again.
    if (Input::GetKeyUp(KeyCode::M)) ToggleMuteAllSound();
    // Counts calls of Update, not seconds: the lists are swept once every LIST_CLEAN_TIME calls.
    if (--pCleanLists <= 0) {
        pCleanLists = LIST_CLEAN_TIME;
        CleanAudioSourcesList();
    }
}

}  // namespace kx
