#pragma once
// A scene text or image whose content comes from the key-value table by key.
#include <string>

#include "platform/Component.h"
#include "platform/Fields.h"

namespace kx {

class QLocalize : public Component {
public:
    std::string Key;
    std::string filePath;  // pictures: the table's "FilePath" entry, prefixed to the value

    void Awake() override { LoadKey(); }
    // A text takes the value; an image the sprite filePath + value ("Sprites/Korvex2Icons/Coin":
    // sheet, then the sprite's name); a raw image the texture filePath + value.
    void LoadKey();
};
KX_FIELDS(QLocalize, Key, filePath);

// A scene text holding a key of the language table: shows the key's text whenever it is enabled.
class Langauge_Changer_UI_Text : public Component {
public:
    std::string temp;  // the key: the text the element held in the scene
    bool save_orignal_word = false;

    void OnEnable() override;
};
KX_FIELDS(Langauge_Changer_UI_Text, temp, save_orignal_word);

}  // namespace kx
