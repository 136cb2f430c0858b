/*
 * Turns the controls of whoever holds the seat into forces on the car's rigid body, and dresses
 * the result with turning wheels, skid marks and smoke. Set-up must come first: it fills the
 * per-wheel lists, which share one index, and leaves the car frozen until Unfreeze. From then on
 * the physics step reads the seat's axes, pushes the body and records ground contact in hovering.
 * The frame step derives the shown speed and wheel angles, and the effects read hovering to know
 * whether to appear. Both steps return at once while the car is frozen.
 */
#include "vehicles/Car.h"

#include <cmath>

#include "core/Data.h"
#include "core/DataError.h"
#include "core/GenericFunctionsScript.h"
#include "core/KeyReader.h"
#include "core/Loader.h"
#include "core/Scripts.h"
#include "platform/Collider.h"
#include "platform/Physics.h"
#include "platform/Time.h"
#include "platform/render/Lines.h"
#include "vehicles/Skidmarks.h"
#include "vehicles/VehicleBounds.h"

namespace kx {

namespace {

// Missing data counts as not paused.
bool Paused() {
    const Data* data = Scripts::data();
    return data && data->pause;
}

}  // namespace

void Car::InitializeSpecific() {
    // Starts from the defaults because hoverOffset grows by the wheel radius further down; a
    // second set-up on the old numbers would add the radius twice if the entry leaves hoverOffset
    // out.
    carData = CarData{};
    {
        const std::string file(Data::kSharedFile);
        const DictionaryPtr section = ReadDict(*Scripts::data()->Shared, "CarSettings", file);
        const std::string context = file + ": CarSettings";
        const DictionaryPtr entry = ReadDict(*section, vehicleData.typeSetting, context);
        GenericFunctionsScript::ParseDictionaryToClass(*entry, carData,
                                                       context + "/" + vehicleData.typeSetting);
    }
    // Mass is not among the parsed fields of CarData, so it comes from the vehicle's own data.
    carData.mass = float(vehicleData.mass);
    Rigidbody* body = gameObject()->GetComponent<Rigidbody>();
    if (!body) body = gameObject()->AddComponent<Rigidbody>();
    for (MeshCollider* mesh : gameObject()->GetComponentsInChildren<MeshCollider>(true)) mesh->convex = true;

    wheelList.clear();
    GameObject* model = vehicle.get();
    const std::string& name = vehicleData.prefab;
    auto wheel = [&](const std::string& suffix) {
        return GenericFunctionsScript::FindChild(model, name + suffix);
    };
    // The front wheels go in first because UpdateSpecific steers entries 0 and 1. Rear pairs
    // follow, and the first missing left wheel ends the search, so their numbers must run from 1
    // without a gap.
    if (GameObject* lf = wheel("WheelLF")) wheelList.push_back(lf);
    if (GameObject* rf = wheel("WheelRF")) wheelList.push_back(rf);
    for (int k = 1; k <= 4; ++k) {
        GameObject* lb = wheel("WheelLB" + std::to_string(k));
        if (!lb) break;
        wheelList.push_back(lb);
        if (GameObject* rb = wheel("WheelRB" + std::to_string(k))) wheelList.push_back(rb);
    }
    wheelRadiusList.clear();
    wheelLocalList.clear();
    centerCom = Vec3(0.0f);
    for (const Ref<GameObject>& w : wheelList) {
        wheelRadiusList.push_back(VehicleBounds::Extents(w.get()).y);
        // The rest position is kept in the car's space because the physics step moves the wheel
        // models; the rays must keep starting from the unmoved point.
        wheelLocalList.push_back(transform()->InverseTransformPoint(w->transform()->position()));
        centerCom += wheelLocalList.back();
    }
    if (!wheelList.empty()) centerCom /= float(wheelList.size());
    wheelOnGroundArray.assign(wheelList.size(), false);
    wheelOffsetList.assign(wheelList.size(), 0.0f);
    pSkidMarkLastIndex.assign(wheelList.size(), -1);

    const float radius = wheelRadiusList.empty() ? 0.0f : wheelRadiusList.front();
    body->SetMass(std::max(1.0f, carData.mass));
    body->SetUseGravity(true);
    body->SetAngularDrag(carData.angularDrag);
    // No built-in drag: rolling resistance and sideways grip are applied as forces in
    // FixedUpdateSpecific.
    body->SetDrag(0.0f);
    body->interpolation = RigidbodyInterpolation::Interpolate;
    com = Vec3(0.0f, radius, centerCom.z);
    body->SetCenterOfMass(com);
    if (GameObject* m = vehicle.get())
        for (Collider* c : m->GetComponents<Collider>()) {
            PhysicsMaterial material = c->material;
            material.dynamicFriction = 0.5f;
            material.staticFriction = 0.1f;
            material.bounciness = 0.05f;
            c->SetMaterial(material);
        }
    // The ray starts at the wheel's centre, so it must cover the radius as well as the spring
    // travel. With a radius of 0.35 and a travel of 0.08 it is 0.43 long, and a hanging wheel sits
    // 0.43 - 0.35 = 0.08 below its rest position.
    carData.hoverOffset += radius;
    carData.maxSpeedInverse = -0.5f * carData.maxSpeed;
    vehicleAdjGrip = carData.grip;
    rigidBody = body;
    Freeze();
}

// The flag stops both update steps, and the kinematic body stops the physics from moving the car;
// the two must change together.
void Car::Freeze() {
    if (Rigidbody* body = rigidBody.get()) body->SetKinematic(true);
    frozen = true;
}

void Car::Unfreeze() {
    if (Rigidbody* body = rigidBody.get()) {
        body->SetKinematic(false);
        body->WakeUp();
    }
    frozen = false;
}

bool Car::Driven() const {
    if (vehicleInUseData.inUse) return true;
    const VehicleInputController* seat = controller.get();
    return seat && seat->type == "AI";
}

float Car::ForwardSpeed() const {
    const Rigidbody* body = rigidBody.get();
    return body ? glm::dot(body->velocity(), transform()->forward()) : 0.0f;
}

// Fades the steering in with speed, so a standing car cannot turn on the spot. With maxSpeed 40
// and turnGain 4 the limit is 9 m/s: 4.5 m/s gives 2, 9 m/s and above give 4, and 0.1 m/s gives
// 0.044, which is cut to 0. The sign of the speed does not matter here; the caller handles
// reversing.
float Car::SteerFactor(float aForward) const {
    const float low = kLowSteerShare * carData.maxSpeed;
    float t = carData.turnGain;
    if (std::abs(aForward) <= low) {
        t = low > 0.0f ? std::abs(aForward) / low * carData.turnGain : 0.0f;
        if (t < 0.05f) t = 0.0f;
    }
    return t;
}

bool Car::Drifting() const {
    const VehicleInputController* seat = controller.get();
    return seat && seat->drift;
}

// One physics step: park test, suspension, then either the roof timer or the driving forces. The
// velocity is read once at the start, so the forces below work from the same value. Each force
// carries the mass, which makes the gains independent of the car's weight.
void Car::FixedUpdateSpecific() {
    Rigidbody* body = rigidBody.get();
    if (frozen || !body || vehicleData.destroyed) return;
    const Vec3 velocity = body->velocity();
    const float fwd = glm::dot(velocity, transform()->forward());
    const VehicleInputController* seat = controller.get();
    const float v = seat ? seat->verAxis : 0.0f;
    const float h = seat ? seat->horAxis : 0.0f;
    const float m = carData.mass;

    // Parks on the speed's size, not its forward part (a car rolling backwards or flying is not at
    // rest), and only with a wheel on the ground.
    if (!Driven() && hovering && glm::length(velocity) < kParkSpeed) {
        Freeze();
        return;
    }

    // The park test above needs hovering from the previous step, so it is cleared only after that
    // test.
    bodyUpVector = transform()->up();
    bodyDownVector = -bodyUpVector;
    hovering = false;
    const size_t n = wheelList.size();
    int touching = 0;
    for (size_t i = 0; i < n; ++i) {
        const Vec3 p = transform()->TransformPoint(wheelLocalList[i]);
        RaycastHit hit;
        GameObject* w = wheelList[i].get();
        const float radius = wheelRadiusList[i];
        if (!Physics::Raycast(p, bodyDownVector, &hit, carData.hoverOffset, layerMask)) {
            // Nothing within reach: the wheel hangs at full travel and gives no push.
            wheelOffsetList[i] = 0.0f;
            wheelOnGroundArray[i] = false;
            if (w) w->transform()->SetPosition(p + bodyDownVector * (carData.hoverOffset - radius));
            continue;
        }
        wheelOffsetList[i] = hit.distance;
        // With strength 80, a reach of 0.43 and a hit at 0.38, the spring gives 80 * 0.05 = 4 m/s²
        // for this wheel. The damper term is positive while the wheel's point moves down, so it
        // adds to the push on compression and takes from it on rebound.
        const float spring = carData.strength * (carData.hoverOffset - hit.distance);
        const float damper = carData.damping * glm::dot(body->GetPointVelocity(p), bodyDownVector);
        body->AddForceAtPosition(bodyUpVector * ((spring + damper) * m), p);
        hovering = true;
        touching += 1;
        // A ray that ends on another rigid body or on layer 1 still carries the car and counts as
        // touching, but the wheel model is not moved onto it.
        const bool ground = !hit.rigidbody && hit.collider && hit.collider->gameObject()->layer() != 1;
        wheelOnGroundArray[i] = ground;
        if (ground && w) w->transform()->SetPosition(p + bodyDownVector * (hit.distance - radius));
    }
    // Three of four wheels touching give 0.75; a car without wheels gives 0 and never reaches the
    // driving forces.
    const float g = n ? float(touching) / float(n) : 0.0f;

    // The rays follow the car's own down axis, so a car on its roof also ends up here. A fast car
    // leaves the timer as it is, an upright one clears it, and only a slow, tipped car adds to it.
    // An up share of 0.3 is a tilt of about 73 degrees.
    if (touching == 0) {
        if (fwd >= kAirborneLeaveAlone) return;
        if (glm::dot(bodyUpVector, Math::Up) >= kUprightShare) {
            upsideDownTimer = 0.0f;
            return;
        }
        upsideDownTimer += Time::fixedDeltaTime();
        if (upsideDownTimer > kUpsideDownTime) {
            ResetCar();
            upsideDownTimer = 0.0f;
        }
        return;
    }

    // On a desktop the wheels do not steer while the throttle fights the motion.
    const Data* data = Scripts::data();
    const bool pc = !data || data->platform == "PC";
    const bool steer = !(pc && ((fwd < 0.0f && v > 0.01f) || (fwd > 0.0f && v < -0.01f)));
    // The pull shrinks as the speed nears its limit and changes sign beyond it. With maxSpeed 40,
    // a car at 5 m/s has a gap of 35, capped at 30. In reverse the limit is -20: at 10 m/s forward
    // the gap is -30, and the negative axis turns it into a backward push, which is the braking.
    if (v > 0.01f)
        body->AddRelativeForce(Math::Forward * (std::min(carData.maxSpeed - fwd, kMaxThrottleGap) * g * v *
                                                m * carData.accelerationGain));
    else if (v < -0.01f)
        body->AddRelativeForce(-Math::Forward *
                               ((carData.maxSpeedInverse - fwd) * g * v * m * carData.decelerationGain));
    const float t = SteerFactor(fwd);
    // The torque flips when rolling backwards, so the same wheel angle swings the car the other
    // way, as on a real one.
    if (steer && std::abs(h) > 0.01f)
        body->AddRelativeTorque(Math::Up * (g * t * h * m * (fwd < 0.0f ? -1.0f : 1.0f)));
    // Only this copy of the spin is scaled, not the body's. Both factors reach 1 at their limits
    // (0.9 + 0.005 * 20 and 0.8 + 0.04 * 5), so the damping has no jump there; at 4 m/s they give
    // 0.98 * 0.96, about 0.94.
    Vec3 spin = body->angularVelocity();
    if (glm::length(spin) > 0.0f) {
        const float a = std::abs(fwd);
        if (a < 20.0f) spin *= 0.9f + 0.005f * a;
        if (a < 5.0f) spin *= 0.8f + 0.04f * a;
        body->AddRelativeTorque(Math::Up * (-glm::dot(spin, bodyUpVector) * g * t * m));
    }
    // While the drift is held the grip is reset each step and then raised once, so with driftGrip
    // 1 the car uses 1.1. After release it climbs by 0.1 a step, taking about 19 steps to get back
    // to a grip of 3.
    if (Drifting()) {
        vehicleSlip = true;
        vehicleAdjGrip = carData.driftGrip;
    }
    if (vehicleSlip) {
        if (vehicleAdjGrip < carData.grip) vehicleAdjGrip += kGripRecovery;
        if (vehicleAdjGrip > carData.grip) {
            vehicleSlip = false;
            vehicleAdjGrip = carData.grip;
        }
    }
    body->AddRelativeForce(Math::Right *
                           -(g * glm::dot(transform()->right(), velocity) * m * vehicleAdjGrip));
    // Also acts while braking or reversing, and unlike the other forces it is not scaled by the
    // share of wheels on the ground.
    if (v <= 0.01f) body->AddRelativeForce(-Math::Forward * (fwd * carData.drag * m));
    upsideDownTimer = 0.0f;
}

void Car::ResetCar() {
    // Back on its wheels where it lies, a little above, at rest.
    const float yaw = transform()->eulerAngles().y;
    transform()->SetPositionAndRotation(transform()->position() + Math::Up,
                                        Math::Euler(Vec3(0.0f, yaw, 0.0f)));
    // Speeds are cleared only on a body that the physics moves; a kinematic one is left alone.
    if (Rigidbody* body = rigidBody.get(); body && !body->isKinematic) {
        body->SetVelocity(Vec3(0.0f));
        body->SetAngularVelocity(Vec3(0.0f));
    }
}

void Car::UpdateSpecific() {
    if (Paused() || frozen) return;
    deltaTime = Time::deltaTime();
    if (skidMarksActive) UpdateSkidMarks();
    if (driftSmokeActive) UpdateDriftSmoke();
    carData.currentSpeed = ForwardSpeed();
    carData.currentSpeedPerc = carData.maxSpeed > 0.0f ? carData.currentSpeed / carData.maxSpeed : 0.0f;
    const VehicleInputController* seat = controller.get();
    const float h = seat ? seat->horAxis : 0.0f;
    // The shown turn moves at 2 per second, so full lock takes half a second from the centre.
    // Without steering input it shrinks by a tenth each frame.
    if (h > 0.1f)
        vehicleWheelTurn = std::min(1.0f, vehicleWheelTurn + 2.0f * deltaTime);
    else if (h < -0.1f)
        vehicleWheelTurn = std::max(-1.0f, vehicleWheelTurn - 2.0f * deltaTime);
    if (!seat || !seat->horAxisAsBool) vehicleWheelTurn *= 0.9f;
    // In degrees: 10 m/s adds 600 a second. One wrap per frame is enough as long as a frame adds
    // less than a full turn.
    vehicleWheelSpin += carData.currentSpeed * 60.0f * deltaTime;
    if (vehicleWheelSpin > 360.0f) vehicleWheelSpin -= 360.0f;
    if (vehicleWheelSpin < -360.0f) vehicleWheelSpin += 360.0f;
    for (size_t i = 0; i < wheelList.size(); ++i)
        if (GameObject* w = wheelList[i].get())
            w->transform()->SetLocalEulerAngles(
                Vec3(vehicleWheelSpin, i < 2 ? vehicleWheelTurn * carData.maxWheelTurn : 0.0f, 0.0f));
}

void Car::EnterVehicleSpecific() {
    CreateSkidMarks();
    CreateDriftSmoke();
    Unfreeze();
}

// Does not freeze the car: it rolls on, and the park test in FixedUpdateSpecific puts it to sleep
// once it is slow and on the ground.
void Car::ExitVehicleSpecific() {
    DestroySkidMarks();
    DestroyDriftSmoke();
}

void Car::KillSpecific(ProjectileData&, const HitData&) {
    DestroySkidMarks();
    DestroyDriftSmoke();
}

// The marks are objects of their own, not created under the car, so they have to be removed here.
void Car::OnDestroy() {
    DestroySkidMarks();
}

void Car::CreateSkidMarks() {
    // Clears old marks first, so entering twice does not leave a second set behind.
    DestroySkidMarks();
    for (size_t i = 0; i < wheelList.size(); ++i) {
        GameObject* mark = GameObject::Create("Skidmark");
        auto* mesh = mark->AddComponent<DynamicMesh>();
        mesh->material = "Effects/Skidmarks_Material";
        pSkidMarkObject.push_back(mark);
        pSkidMarkScript.push_back(mark->AddComponent<Skidmarks>());
    }
    pSkidMarkLastIndex.assign(wheelList.size(), -1);
    skidMarksActive = true;
}

void Car::DestroySkidMarks() {
    for (const Ref<GameObject>& mark : pSkidMarkObject)
        if (GameObject* m = mark.get()) kx::Destroy(m);
    pSkidMarkObject.clear();
    pSkidMarkScript.clear();
    skidMarksActive = false;
}

void Car::UpdateSkidMarks() {
    // Strength grows by 0.01 per m/s and stops at 0.7, reached at 70 m/s.
    const float intensity = std::min(0.7f, std::abs(carData.currentSpeed) * 0.01f);
    const bool marking = Drifting() && hovering;
    for (size_t i = 0; i < wheelList.size() && i < pSkidMarkScript.size(); ++i) {
        Skidmarks* marks = pSkidMarkScript[i].get();
        GameObject* w = wheelList[i].get();
        if (!marking || !marks || !w) {
            // Forgetting the last index breaks the chain, so the next drift does not continue from
            // where this one ended.
            pSkidMarkLastIndex[i] = -1;
            continue;
        }
        const Vec3 at = w->transform()->position() - Vec3(0.0f, wheelRadiusList[i], 0.0f);
        pSkidMarkLastIndex[i] = marks->AddSkidMark(at, Math::Up, intensity, pSkidMarkLastIndex[i]);
    }
}

void Car::CreateDriftSmoke() {
    DestroyDriftSmoke();
    for (size_t i = 0; i < wheelList.size(); ++i) {
        GameObject* smoke = Loader::Instantiate("Effects/CarDriftSmoke_Prefab", transform());
        // Without the prefab the list stays empty and driftSmokeActive false, so the frame step
        // skips the smoke.
        if (!smoke) break;
        GameObject* w = wheelList[i].get();
        smoke->transform()->SetPosition((w ? w->transform()->position() : transform()->position()) -
                                        Vec3(0.0f, wheelRadiusList[i], 0.0f));
        smoke->SetActive(false);
        pDriftSmokeObject.push_back(smoke);
    }
    driftSmokeActive = !pDriftSmokeObject.empty();
}

void Car::DestroyDriftSmoke() {
    for (const Ref<GameObject>& smoke : pDriftSmokeObject)
        if (GameObject* s = smoke.get()) kx::Destroy(s);
    pDriftSmokeObject.clear();
    driftSmokeActive = false;
}

void Car::UpdateDriftSmoke() {
    const bool show = hovering && Drifting();
    // Switches an object only when its state differs, so an unchanged drift costs no repeated
    // SetActive calls.
    for (const Ref<GameObject>& smoke : pDriftSmokeObject)
        if (GameObject* s = smoke.get(); s && s->activeSelf() != show) s->SetActive(show);
}

KX_REGISTER_CLASS(Car);

}  // namespace kx
