/*
 * Reads the player's axes and buttons into the inherited controller fields each frame while the
 * game is not paused, and adds an engine sound component that is destroyed together with this
 * controller.
 */
#include "vehicles/CarUserController.h"

#include "core/Data.h"
#include "core/GameData.h"
#include "core/Scripts.h"
#include "platform/Input.h"
#include "platform/Time.h"

namespace kx {

void CarUserController::Initialize() {
    car = gameObject()->GetComponent<Car>();
    installFrame_ = Time::frameCount();
    if (Car* c = car.get()) {
        sound = gameObject()->AddComponent<CarSound>();
        sound->Initialize(c, this);
    }
    // The phone's stick layout for cars arrives with the touch controls (docs/seams.md).
}

void CarUserController::Update() {
    const Data* data = Scripts::data();
    if (data && data->pause) return;
    UserInput();
}

void CarUserController::UserInput() {
    horAxis = Input::GetAxis("Horizontal");
    verAxis = Input::GetAxis("Vertical");
    horAxisAsBool = Input::GetButton("Horizontal");
    verAxisAsBool = Input::GetButton("Vertical");
    drift = Input::GetButton("Jump");
    // Input reports the press for the whole frame, so without the frame check a controller added
    // and updated in the same frame would send the hero straight out again.
    use = Input::GetButtonDown("Use") && Time::frameCount() != installFrame_;
    if (use)
        if (Car* c = car.get()) c->ExitVehicle();
}

void CarUserController::Destroy() {
    if (CarSound* s = sound.get()) s->Destroy();
    VehicleInputController::Destroy();
}

KX_REGISTER_CLASS(CarUserController);

}  // namespace kx
