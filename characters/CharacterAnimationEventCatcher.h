#pragma once
// Takes the animation events of a character whose Character component went at its death, so the
// clips still playing find a receiver.
#include <string>

#include "platform/Component.h"

namespace kx {

class CharacterAnimationEventCatcher : public Behaviour {
public:
    void SetAnimation(const std::string&) {}
    void ResetAnimation(const std::string&) {}
    void PlaySFX(const std::string&) {}
    // The events arrive as messages; each is taken and dropped.
    void OnMessage(std::string_view, const MessageArg&) override {}
};

}  // namespace kx
