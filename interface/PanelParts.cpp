/*
 * Helpers through which panels reach their parts, texts, sounds and focus. Lookups return nullptr
 * for a missing root or part and the setters skip it, so calls can be chained without checks in
 * between. Managers are fetched from Scripts at each call, and without one the sound and focus
 * calls do nothing.
 */
#include "interface/PanelParts.h"

#include "core/Data.h"
#include "core/DicEntry.h"
#include "core/GenericFunctionsScript.h"
#include "core/KeyReader.h"
#include "core/Scripts.h"
#include "interface/InterfaceScript.h"
#include "interface/Language_Changer_Manager.h"
#include "interface/QTweener.h"
#include "platform/GameObject.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiImage.h"
#include "presentation/AudioManager.h"

namespace kx::panel {

GameObject* Part(GameObject* root, std::string_view name) {
    return root ? GenericFunctionsScript::FindChild(root, name) : nullptr;
}

void Show(GameObject* go, bool on) {
    if (go) go->SetActive(on);
}

void Show(GameObject* root, std::string_view name, bool on) {
    Show(Part(root, name), on);
}

bool Shown(GameObject* root, std::string_view name) {
    const GameObject* go = Part(root, name);
    // Reads the part's own flag; a hidden parent does not make this false.
    return go && go->activeSelf();
}

Text* TextOf(GameObject* go) {
    if (!go) return nullptr;
    // A Text on the object itself wins over one on its "Label" child, so a button with a label can
    // be passed as it is.
    if (Text* text = go->GetComponent<Text>()) return text;
    GameObject* label = GenericFunctionsScript::FindChildSimple(go, "Label");
    return label ? label->GetComponent<Text>() : nullptr;
}

void SetText(GameObject* go, const std::string& text) {
    if (Text* t = TextOf(go)) t->text = text;
}

void SetText(GameObject* root, std::string_view name, const std::string& text) {
    SetText(Part(root, name), text);
}

void SetColor(GameObject* go, const Color& color) {
    if (Text* t = TextOf(go)) t->color = color;
}

UiImage* ImageOf(GameObject* go) {
    return go ? go->GetComponent<UiImage>() : nullptr;
}

std::string Localised(std::string_view key) {
    Language_Changer_Manager* languages = Scripts::languages();
    return languages ? languages->GetText(key) : std::string(key);
}

void Sfx(std::string_view name) {
    if (AudioManager* audio = Scripts::audio()) audio->PlaySFX(name);
}

float MusicVolume() {
    const Data* data = Scripts::data();
    const DicEntry* misc = data && data->Shared ? data->Shared->find("Misc") : nullptr;
    // Full volume is the answer when the data, its shared table or a "Misc" entry of type DICT is
    // absent; only then is the key left unread.
    if (!misc || misc->type() != DicEntry::EntryType::DICT) return 1.0f;
    return ReadFloat(misc->d(), "MusicVolume", std::string(Data::kSharedFile) + ": Misc");
}

void Music(std::string_view name, float volume) {
    if (AudioManager* audio = Scripts::audio()) audio->PlayMusic(name, volume, -1);
}

void Silence() {
    if (AudioManager* audio = Scripts::audio()) {
        audio->StopAllSFX();
        audio->StopAllMusic();
    }
}

void Focus(GameObject* go) {
    if (InterfaceScript* ui = Scripts::interfaceScript()) ui->SetSelectedGameObject(go);
}

void RestartTweens(GameObject* go) {
    if (!go) return;
    for (QTweener* tween : go->GetComponentsInChildren<QTweener>(true)) {
        // Switching off first gives a tween that is already enabled a real change from off to on,
        // which enabling alone would not.
        tween->SetEnabled(false);
        tween->SetEnabled(true);
    }
}

}  // namespace kx::panel
