/*
 * Adds up per-frame rates over an interval of game time, then keeps their mean and starts over;
 * without the debug setting the mean is still worked out but never written to the text.
 */
#include "interface/HUDFPS.h"

#include <cstdio>

#include "core/Data.h"
#include "core/Scripts.h"
#include "platform/GameObject.h"
#include "platform/Time.h"
#include "platform/ui/Text.h"

namespace kx {

namespace {

bool DevelopmentBuild() {
    const Data* data = Scripts::data();
    return data && data->debug;
}

}  // namespace

void HUDFPS::Start() {
    if (Text* text = GetComponent<Text>(); text && !DevelopmentBuild()) text->SetEnabled(false);
    timeleft = updateInterval;
}

void HUDFPS::Update() {
    const float dt = Time::deltaTime();
    if (Time::timeScale() <= 0 || dt <= 0) return;
    timeleft -= dt;
    // Delta time is scaled, so dividing the time scale by it gives the real rate: at half speed a
    // 0.02 s frame reports 0.01, and 0.5 / 0.01 is 50.
    accum += Time::timeScale() / dt;
    frames += 1;
    if (timeleft > 0) return;
    lastRate = float(accum / frames);
    if (Text* text = GetComponent<Text>(); text && DevelopmentBuild()) {
        char line[32];
        std::snprintf(line, sizeof line, "%.2f FPS", double(lastRate));
        text->text = line;
        text->color = lastRate < 10   ? Color(1, 0, 0, 1)
                      : lastRate < 30 ? Color(1, 0.92f, 0.016f, 1)
                                      : Color(0, 1, 0, 1);
    }
    timeleft = updateInterval;
    accum = 0;
    frames = 0;
}

KX_REGISTER_CLASS(HUDFPS);

}  // namespace kx
