/*
 * Copies the music or sfx flag onto two objects, one active while the other is not; without Data,
 * enabling changes neither.
 */
#include "interface/SpriteSwitch.h"

#include "core/Data.h"
#include "core/Scripts.h"
#include "platform/GameObject.h"

namespace kx {

void SpriteSwitch::OnEnable() {
    const Data* data = Scripts::data();
    if (data) Show(IsMusic ? data->music : data->sfx);
}

void SpriteSwitch::Show(bool on) {
    if (GameObject* go = ON.get()) go->SetActive(on);
    if (GameObject* go = OFF.get()) go->SetActive(!on);
}

KX_REGISTER_CLASS(SpriteSwitch);

}  // namespace kx
