#pragma once
// What every panel controller does with its parts: find them by name below the panel, show and
// hide them, put localised texts on them and play the interface's sounds.
#include <string>
#include <string_view>

#include "platform/Math.h"

namespace kx {

class GameObject;
class Text;
class UiImage;

namespace panel {

// The first descendant of that name (depth first), or nullptr.
GameObject* Part(GameObject* root, std::string_view name);
// Shows or hides a part; a missing one is skipped.
void Show(GameObject* go, bool on);
void Show(GameObject* root, std::string_view name, bool on);
bool Shown(GameObject* root, std::string_view name);
// The text component of a part (or of its child "Label"), nullptr when there is none.
Text* TextOf(GameObject* go);
void SetText(GameObject* go, const std::string& text);
void SetText(GameObject* root, std::string_view name, const std::string& text);
void SetColor(GameObject* go, const Color& color);
UiImage* ImageOf(GameObject* go);
// The text of a localisation key in the stored language (the key itself without a table).
std::string Localised(std::string_view key);
void Sfx(std::string_view name);
// "MusicVolume" of the shared data's "Misc" section (1 when the data has none).
float MusicVolume();
void Music(std::string_view name, float volume);
// Stops every sound effect and every piece of music.
void Silence();
// Gives the object focus through the interface controller (only once a controller is used).
void Focus(GameObject* go);
// Enables every tween on the object and below it, restarting those already running.
void RestartTweens(GameObject* go);

}  // namespace panel
}  // namespace kx
