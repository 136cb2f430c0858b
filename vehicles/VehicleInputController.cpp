/*
 * Removes a seat component and finds its vehicle by looking on the object that carries them both.
 */
#include "vehicles/VehicleInputController.h"

#include "platform/GameObject.h"
#include "vehicles/Vehicle.h"

namespace kx {

void VehicleInputController::Destroy() {
    kx::Destroy(this);
}

Vehicle* VehicleInputController::vehicle() const {
    return gameObject() ? gameObject()->GetComponent<Vehicle>() : nullptr;
}

KX_REGISTER_CLASS(EmptyVehicleController);

}  // namespace kx
