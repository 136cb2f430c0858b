/*
 * Fills interface elements from two text tables. One component writes its key's value into the
 * first text, image or raw image on its object; the other uses the element's own scene text as the
 * key on each enable.
 */
#include "interface/QLocalize.h"

#include "core/Scripts.h"
#include "interface/Language_Changer_Manager.h"
#include "interface/QLocalization.h"
#include "platform/GameObject.h"
#include "platform/ui/RawImage.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiImage.h"

namespace kx {

void QLocalize::LoadKey() {
    QLocalization* table = Scripts::localization();
    if (!table) return;
    GameObject* go = gameObject();
    if (Text* text = go->GetComponent<Text>()) {
        text->text = table->Get(go, Key);
        return;
    }
    if (UiImage* image = go->GetComponent<UiImage>()) {
        filePath = table->Get(go, "FilePath");
        // With prefix "Sprites/" and value "Icons/Coin", the last slash splits the path into sheet
        // "Sprites/Icons" and sprite "Coin".
        const std::string path = filePath + table->Get(go, Key);
        const size_t slash = path.rfind('/');
        image->spriteSheet = slash == std::string::npos ? "" : path.substr(0, slash);
        image->sprite = slash == std::string::npos ? path : path.substr(slash + 1);
        return;
    }
    if (RawImage* raw = go->GetComponent<RawImage>()) {
        filePath = table->Get(go, "FilePath");
        raw->texture = filePath + table->Get(go, Key);
    }
}

void Langauge_Changer_UI_Text::OnEnable() {
    Text* text = GetComponent<Text>();
    if (!text) return;
    // Captured once: after the first enable the element shows the looked-up text, which is no
    // longer the key.
    if (!save_orignal_word) {
        temp = text->text;
        save_orignal_word = true;
    }
    if (Language_Changer_Manager* languages = Scripts::languages()) text->text = languages->GetText(temp);
}

KX_REGISTER_CLASS(QLocalize);
KX_REGISTER_CLASS(Langauge_Changer_UI_Text);

}  // namespace kx
