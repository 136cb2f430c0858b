#pragma once
// The ears of the scene, on one object (a camera's, usually). Sound is heard from the first active
// and enabled listener; without one nothing is heard.
#include "platform/Component.h"

namespace kx {

class AudioListener : public Component {
public:
    static inline float volume = 1.0f;  // master level of everything heard, 0 to 1

    AudioListener();
    ~AudioListener() override;
};

}  // namespace kx
