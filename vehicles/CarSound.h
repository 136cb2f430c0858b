#pragma once
// The engine of a driven car: idle, driving and brake loops, with a five-gear model that lifts the
// driving pitch through each gear and drops it at every shift.
#include <string>

#include "platform/Component.h"
#include "platform/GameObject.h"
#include "platform/audio/AudioSource.h"

namespace kx {

class Car;
class VehicleInputController;

class CarSound : public Behaviour {
public:
    static constexpr int kGears = 5;

    Ref<Car> car;  // its carData is the record read
    Ref<VehicleInputController> controller;
    bool drift = false;
    Ref<AudioSource> driftSound, idleSound, drivingSound;
    float currentVolume = 1.0f;
    float currentGear = 1.0f;
    float gearSwitch = 0.0f;
    float rpm = 0.0f;

    void Initialize(Car* aCar, VehicleInputController* aController);
    void Update() override;
    // Up a gear past the gear's share of top speed on the throttle; down below the gear before.
    void ShiftGear();
    void Destroy();
    // One frame of the model, for aSpeedPerc of top speed, aSpeed m/s and the throttle aThrottle.
    void Step(float aSpeedPerc, float aSpeed, float aThrottle);

private:
    Ref<GameObject> holder_;  // the sources' object
    float throttle_ = 0.0f;
    float speedPerc_ = 0.0f;
};

}  // namespace kx
