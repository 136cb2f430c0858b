#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/DicEntry.h"
#include "platform/Fields.h"

namespace kx {

// The global settings and the shared data of the game, and the settings mirrored from the globals.
// One per run (Scripts::data()). Filled once at start-up by Initialize; the mirrored fields change
// during play and are written back into Globals (and "Globals.txt") by every save.
class Data {
public:
    // File names used in messages and in the persistent folder.
    static constexpr std::string_view kGlobalsFile = "Globals.txt";
    static constexpr std::string_view kSharedFile = "SharedData.txt";
    static constexpr std::string_view kTemporaryFile = "TemporaryData.txt";

    DictionaryPtr Globals = std::make_shared<Dictionary>();  // the global settings tree
    DictionaryPtr Shared = std::make_shared<Dictionary>();   // the shared data tree

    std::string scene = "Menu";          // "Scene": "Menu" or "Level", set by the interface
    std::string versionNumber;           // "VersionNumber": version of the saved record
    bool loadUserData = false;           // "LoadUserData": start-up restores progress
    std::vector<std::string> saveList;   // "SaveList": global keys that are saved, in order
    bool sfx = true;                     // "SFX": sound effects on
    bool music = true;                   // "Music": music on
    float sfxVolume = 1.0f;              // "SFXVolume": 0 to 1
    float musicVolume = 1.0f;            // "MusicVolume": 0 to 1
    bool muteAllSound = false;           // no key: sfx and music both off (kept by the audio)
    std::string quality = "Simple";      // "Quality": graphics quality level name
    int32_t fullScreenWidth = 800;       // "FullScreenWidth": pixels when full screen
    int32_t fullScreenHeight = 450;      // "FullScreenHeight": pixels when full screen
    int32_t targetFrameRate = -1;        // "TargetFrameRate": frame-rate cap; -1 platform default
    bool clickLinks = true;              // "ClickLinks": outside links may be opened
    std::string branding = "None";       // "Branding": branding variant
    std::string platform = "PC";         // "Platform": "iOS" or "Android" mark a phone build
    bool preloader = false;              // "Preloader": the loading scene shows its sequence
    bool splash = false;                 // "Splash": read by the interface at start
    bool debug = false;                  // "Debug": a development build (missing texts read "Undefined")
    bool cheats = false;                 // "Cheats": cheat entry enabled
    bool controllerUseDetected = false;  // no key: a game controller was found
    bool pause = false;                  // no key: the game is paused
    bool pausingAllowed = true;          // no key: the player may pause

    // Reads both texts into new Globals and Shared trees and fills Data and GameData from the
    // globals. Throws DataError naming the file (and the key) on any reading or kind error. With the
    // built-in globals text, a key the stored globals lack takes its built-in value with a warning.
    void Initialize(std::string_view globalsText, std::string_view sharedText,
                    std::string_view builtinGlobalsText = {});
    // The global keys into the fields (in a fixed order), then GameData's.
    void CopyFromGlobalsToData();
    // The fields back into Globals (kinds unchanged), then GameData's, which rewrites "Globals.txt".
    void CopyFromDataToGlobals();
    // Merges the saved keys line by line into the stored "Globals.txt", keeping its layout.
    void WriteInGlobalFile();
    // The line-wise merge itself: the stored file's lines with each saved key's line replaced by its
    // new line (indented or not), then the saved lines of keys the stored file lacks. Empty lines are
    // dropped. Lines end with LF; the result is followed by one more line break.
    static std::string MergeGlobalLines(std::string_view storedText, std::string_view newText);
    const DictionaryPtr& GetGlobals() const { return Globals; }
};

// The keys of "Globals.txt" this record mirrors, in reading and writing order.
KX_FIELDS(Data, KX_KEY(scene, "Scene"), KX_KEY(versionNumber, "VersionNumber"),
          KX_KEY(loadUserData, "LoadUserData"), KX_KEY(saveList, "SaveList"), KX_KEY(sfx, "SFX"),
          KX_KEY(music, "Music"), KX_KEY(sfxVolume, "SFXVolume"), KX_KEY(musicVolume, "MusicVolume"),
          KX_KEY(quality, "Quality"), KX_KEY(fullScreenWidth, "FullScreenWidth"),
          KX_KEY(fullScreenHeight, "FullScreenHeight"), KX_KEY(targetFrameRate, "TargetFrameRate"),
          KX_KEY(clickLinks, "ClickLinks"), KX_KEY(branding, "Branding"), KX_KEY(platform, "Platform"),
          KX_KEY(preloader, "Preloader"), KX_KEY(splash, "Splash"), KX_KEY(debug, "Debug"),
          KX_KEY(cheats, "Cheats"));

}  // namespace kx
