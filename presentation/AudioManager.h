#pragma once
// The one way the game plays sound: unplaced effects on "GameAudio", effects placed on an object with
// the spatial settings of a sound set ("SoundSet" in the shared data), and music. Every play makes a
// fresh source; the lists keep them so they can be stopped, muted or re-levelled by name.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Object.h"

namespace kx {

class GameObject;
class AudioSource;
class Dictionary;

// The leading bundle name of the play forms that take one: the clip is "Audio/" + name + "_SFX"
// (or "_MSC") and the messages name the bundle.
struct AudioBundle {
    std::string name;
};

class AudioManager {
public:
    static constexpr int LIST_CLEAN_TIME = 60;
    static constexpr std::string_view kAudioObjectName = "GameAudio";

    // "GameAudio": the listener and the unplaced sources; survives scene loads.
    Ref<GameObject> audioGameObject;

    // The settings panel's ResetPanel, set by the interface while the panel shows; unset: no panel.
    std::function<void()> settingsPanelRefresh;

    std::vector<Ref<AudioSource>> effectsAudioSources;  // in start order
    std::vector<Ref<AudioSource>> musicAudioSources;    // in start order
    int pCleanLists = LIST_CLEAN_TIME;

    AudioManager();   // creates "GameAudio" (when missing) with the listener
    ~AudioManager();  // destroys "GameAudio" with the sources on it

    void PlaySFX(std::string_view aSFXName, float aVolume = 1.0f, int aLoop = 0);
    void PlaySFX(const AudioBundle& bundle, std::string_view aSFXName, float aVolume = 1.0f, int aLoop = 0);
    // The set named like the sound, "Default" when there is none.
    void PlaySFX3D(std::string_view aSFXName, GameObject* anObjectToBindTo);
    void PlaySFX3D(std::string_view aSFXName, GameObject* anObjectToBindTo, std::string_view aSet);
    void PlaySFX3D(const AudioBundle& bundle, std::string_view aSFXName, GameObject* anObjectToBindTo,
                   std::string_view aSet);

    void PlayMusic(std::string_view aMusicName) { PlayMusic(aMusicName, 1.0f, 0, nullptr); }
    void PlayMusic(std::string_view aMusicName, float aVolume) { PlayMusic(aMusicName, aVolume, 0, nullptr); }
    void PlayMusic(std::string_view aMusicName, GameObject* anObjectToBindTo) {
        PlayMusic(aMusicName, 1.0f, 0, anObjectToBindTo);
    }
    void PlayMusic(std::string_view aMusicName, float aVolume, int aLoop) {
        PlayMusic(aMusicName, aVolume, aLoop, nullptr);
    }
    void PlayMusic(std::string_view aMusicName, float aVolume, int aLoop, GameObject* anObjectToBindTo);
    void PlayMusic(const AudioBundle& bundle, std::string_view aMusicName, float aVolume = 1.0f,
                   int aLoop = 0, GameObject* anObjectToBindTo = nullptr);

    // By the bare name ("LowHealth" finds "Interface/LowHealth"): the newest living source.
    void StopSFX(std::string_view aName);
    void StopMusic(std::string_view aName);
    AudioSource* GetSFX(std::string_view aName);
    AudioSource* GetMusic(std::string_view aName);
    void SetSFXVolume(std::string_view aName, float aVolume);
    void SetMusicVolume(std::string_view aName, float aVolume);

    void StopAllSFX();
    void StopAllMusic();
    void StopAllAudio();
    void SetAllSFXVolume(float aVolume);
    void SetAllMusicVolume(float aVolume);
    void MuteSFX(bool aMuted);
    void MuteMusic(bool aMuted);
    void MuteAllAudio(bool aMuted);
    void CleanAudioSourcesList();

    // Once per frame, from the level driver: the mute key, and the lists' clean-up every 60 frames.
    void Update();
    // The mute key's work: flips Data.muteAllSound, applies it to both kinds, refreshes the settings
    // panel and saves.
    void ToggleMuteAllSound();

private:
    GameObject* AudioObject();
    const Dictionary* FindSoundSet(std::string_view aSet);
    void PlayEffect(std::string_view bundle, std::string_view aSFXName, float aVolume, int aLoop);
    void PlayPlaced(std::string_view bundle, std::string_view aSFXName, GameObject* anObjectToBindTo,
                    std::string_view aSet);
    void PlayPiece(std::string_view bundle, std::string_view aMusicName, float aVolume, int aLoop,
                   GameObject* anObjectToBindTo);
    bool warnedNoDefaultSet_ = false;
};

}  // namespace kx
