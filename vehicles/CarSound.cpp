/*
 * Mixes three looping sounds from the car's speed, throttle and drift. Initialize picks the clips
 * and creates the sources, which start silent; Update then feeds Step each frame, and Step sets
 * their pitch and volume through a simple gear model. Destroy ends both the sources and this
 * component.
 */
#include "vehicles/CarSound.h"

#include <algorithm>
#include <cmath>

#include "core/Data.h"
#include "core/Scripts.h"
#include "platform/audio/AudioClips.h"
#include "vehicles/Car.h"
#include "vehicles/VehicleInputController.h"

namespace kx {

namespace {

AudioSource* Loop(GameObject* anObject, const std::string& aSound) {
    auto* source = anObject->AddComponent<AudioSource>();
    source->clip = AudioClips::Load("Audio/SFX/" + aSound + "_SFX");
    source->loop = true;
    source->spatialBlend = 1.0f;
    source->minDistance = 5.0f;
    source->maxDistance = 80.0f;
    source->volume = 0.0f;
    if (source->clip) source->Play();
    return source;
}

}  // namespace

void CarSound::Initialize(Car* aCar, VehicleInputController* aController) {
    car = aCar;
    const CarData* aCarData = aCar ? &aCar->carData : nullptr;
    controller = aController;
    // Stays in use if any step of the lookup below fails or finds the wrong type.
    std::string engine = "Car";
    if (const Data* data = Scripts::data(); data && data->Shared && aCarData)
        if (const DicEntry* sets = data->Shared->find("CarSoundSettings");
            sets && sets->type() == DicEntry::EntryType::DICT)
            if (const DicEntry* set = sets->d().find(aCarData->soundSet);
                set && set->type() == DicEntry::EntryType::DICT)
                if (const DicEntry* s = set->d().find("sound"); s && s->type() == DicEntry::EntryType::STRING)
                    engine = s->s();
    GameObject* holder = GameObject::Create("CarAudio", gameObject());
    holder_ = holder;
    idleSound = Loop(GameObject::Create("Idle", holder), "Vehicles/" + engine + "Stationair");
    drivingSound = Loop(GameObject::Create("Driving", holder), "Vehicles/" + engine + "Driving");
    driftSound = Loop(GameObject::Create("Brake", holder), "Vehicles/Brake");
}

// Moves one gear per call. Gear 2 shifts up above 0.4 of top speed, and gear 3 shifts down below
// (3 - 1) * 0.2 = 0.4, so the two limits meet.
void CarSound::ShiftGear() {
    if (speedPerc_ > gearSwitch && throttle_ > 0.0f && currentGear < float(kGears))
        currentGear += 1.0f;
    else if (currentGear > 1.0f && speedPerc_ < (currentGear - 1.0f) * 20.0f / 100.0f)
        currentGear -= 1.0f;
}

void CarSound::Step(float aSpeedPerc, float aSpeed, float aThrottle) {
    speedPerc_ = aSpeedPerc;
    throttle_ = aThrottle;
    const VehicleInputController* seat = controller.get();
    drift = seat && seat->drift;
    // Taken before the shift, so the pitch drops one step after the gear rises. The gear is never
    // below 1, which keeps the division below away from zero.
    gearSwitch = currentGear / float(kGears);
    ShiftGear();
    // At 0.3 of top speed in gear 2 this is 0.3 / 0.4 * 1.2 = 0.9, a driving pitch of 1.44.
    rpm = std::abs(aSpeedPerc / gearSwitch) * 1.2f;
    const float target = aThrottle > 0.0f ? 1.0f : 0.5f;
    // Keeps only a hundredth of the old difference: going from 1 towards 0.5 gives 0.505 after one
    // step.
    currentVolume = target + (currentVolume - target) * 0.01f;
    const float a = std::abs(aSpeed) * 4.0f;
    const float sfx = Scripts::data() ? Scripts::data()->sfxVolume : 1.0f;
    // The driving loop is at full share from 2.5 m/s, while the idle loop fades out by 10 m/s.
    if (AudioSource* s = drivingSound.get()) {
        s->pitch = std::min(5.0f, rpm * 1.6f);
        s->volume = currentVolume * std::min(1.0f, a / 10.0f) * 0.7f * sfx;
    }
    if (AudioSource* s = idleSound.get()) s->volume = (1.0f - std::min(1.0f, a / 40.0f)) * sfx;
    if (AudioSource* s = driftSound.get())
        s->volume = drift ? currentVolume * std::min(1.0f, a / 10.0f) * 0.35f * sfx : 0.0f;
}

void CarSound::Update() {
    const Data* data = Scripts::data();
    const Car* c = car.get();
    if ((data && data->pause) || !c) return;
    const VehicleInputController* seat = controller.get();
    Step(c->carData.currentSpeedPerc, c->carData.currentSpeed, seat ? seat->verAxis : 0.0f);
}

void CarSound::Destroy() {
    // The three sources sit under this one object, so removing it takes them along.
    if (GameObject* h = holder_.get()) kx::Destroy(h);
    kx::Destroy(this);
}

KX_REGISTER_CLASS(CarSound);

}  // namespace kx
