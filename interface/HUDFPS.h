#pragma once
// The frame-rate readout on its text: in a development build (the "Debug" setting) the mean rate
// of each interval, red below 10, yellow below 30, green otherwise; in a release build hidden.
#include "platform/Component.h"
#include "platform/Fields.h"

namespace kx {

class HUDFPS : public Behaviour {
public:
    double updateInterval = 1.0;  // seconds
    double accum = 0;             // sum of the frames' rates
    int32_t frames = 0;
    double timeleft = 0;
    float lastRate = 0;  // the last reading

    void Start() override;
    void Update() override;
};
KX_FIELDS(HUDFPS, updateInterval);

}  // namespace kx
