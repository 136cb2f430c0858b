#pragma once
// The player's seat in a car: the input axes and buttons into the controller fields, the engine
// sound, and "Use" to get out.
#include "platform/GameObject.h"
#include "vehicles/Car.h"
#include "vehicles/CarSound.h"
#include "vehicles/VehicleInputController.h"

namespace kx {

class CarUserController : public VehicleInputController {
public:
    Ref<Car> car;
    Ref<CarSound> sound;

    void Initialize() override;
    void Update() override;
    void UserInput();
    void Destroy() override;

private:
    // The frame the seat was taken: the "Use" press that got the hero in is not this seat's.
    int64_t installFrame_ = -1;
};

}  // namespace kx
