/*
 * Runs one collectable from placement to removal. Initialize copies the record, sizes the pick-up
 * from its meshes and finds the ground below; for a scene-placed one, Start looks the record up
 * and calls Initialize itself. Update then turns it to the camera, moves a falling one, checks
 * whether the hero is in reach or the magnet pulls, and counts down its life. Collection and
 * expiry both end in Remove, which unregisters and destroys the object. Update does nothing while
 * pickUpActive is false or the game is paused.
 */
#include "missions/PickUp.h"

#include <algorithm>
#include <cmath>

#include "core/Data.h"
#include "core/GameLayers.h"
#include "core/Loader.h"
#include "core/Scripts.h"
#include "missions/PickUpManager.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/MeshShape.h"
#include "platform/Physics.h"
#include "platform/Time.h"
#include "platform/Transform.h"
#include "platform/render/Camera.h"
#include "presentation/CameraManager.h"

namespace kx {

namespace {

// Layers 0, 13 and 14: the ground, roofs and the props a pick-up may rest on.
constexpr uint32_t kGroundMask = 24577;

// The lowest corner of the drawn meshes, from the object's own origin (the template's pivot): how far
// the model reaches below and around its centre.
Vec3 LowestCorner(const GameObject& anObject) {
    const Vec3 origin = anObject.transform()->position();
    bool any = false;
    Vec3 lowest(0.0f);
    for (const MeshShape* mesh : anObject.GetComponentsInChildren<MeshShape>(true)) {
        const Transform& t = *mesh->gameObject()->transform();
        for (int corner = 0; corner < 8; ++corner) {
            // The three bits of corner choose the sign on each axis: 5 is binary 101, so x and z
            // are positive and y is negative.
            const Vec3 local((corner & 1 ? 0.5f : -0.5f) * mesh->size.x,
                             (corner & 2 ? 0.5f : -0.5f) * mesh->size.y,
                             (corner & 4 ? 0.5f : -0.5f) * mesh->size.z);
            const Vec3 p = t.TransformPoint(local) - origin;
            // The minimum is taken per axis, so the result may mix several corners. The first
            // point replaces the starting zero; otherwise a model lying wholly above its origin
            // would report 0. With no meshes the result stays zero.
            lowest = any ? glm::min(lowest, p) : p;
            any = true;
        }
    }
    return lowest;
}

// Prefers the camera the manager has active and falls back to the main one; nullptr when there is
// neither.
GameObject* ActiveCamera() {
    if (const CameraManager* cameras = Scripts::cameras())
        if (GameObject* camera = cameras->activeCamera.get()) return camera;
    Camera* main = Camera::main();
    return main ? main->gameObject() : nullptr;
}

}  // namespace

void PickUp::Initialize(const PickUpData& aData, const Vec3& aPosition, bool aFalling) {
    // Makes a later Start return at once, so a pick-up made by the registry is not set up and
    // registered a second time.
    initialized_ = true;
    pickUpData = aData;
    const std::string& prefab = pickUpData.prefab;
    // "PickUpHealthBig" becomes the reward "HealthBig"; a name of six characters or fewer is kept
    // whole.
    pickUp =
        prefab.size() > PickUpManager::kRewardPrefix ? prefab.substr(PickUpManager::kRewardPrefix) : prefab;
    pickUpActive = true;
    const Vec3 corner = LowestCorner(*gameObject());
    // A squared length, at least 0.5. A lowest corner of (-0.5, -0.5, -0.5) gives r = 0.75, so the
    // pick-up stands 0.87 + 0.02 = 0.89 m above the ground and is collected within 2.5 * 0.75 =
    // 1.875 m.
    const float r = std::max(0.5f, glm::dot(corner, corner));
    const PickUpManager* manager = Scripts::pickUps();
    gameObject()->SetLayerRecursively(manager ? manager->pickupLayer : GameLayers::PickUps);
    fallingPickup = aFalling;
    // A standing pick-up looks for ground from just above its point, so a roof higher overhead is
    // not taken for the ground.
    const float rayHeight = aFalling ? kFallingRayHeight : kStandingRayHeight;
    RaycastHit hit;
    const bool ground =
        Physics::Raycast(aPosition + Vec3(0.0f, rayHeight, 0.0f), Math::Down, &hit, kGroundRay, kGroundMask);
    const float h = std::sqrt(r) + 0.02f;
    if (aFalling && ground) {
        transform()->SetPosition(aPosition);
        targetPosition = hit.point + Vec3(0.0f, h, 0.0f);
    } else {
        // With no ground below, a dropped one stays where it was let go instead of falling forever.
        fallingPickup = false;
        transform()->SetPosition((ground ? hit.point : aPosition) + Vec3(0.0f, h, 0.0f));
    }
    radius = 2.5f * r;
}

void PickUp::Start() {
    // A scene-placed pick-up names its entry; the registry sets up the ones it makes itself.
    if (initialized_ || pickUp == "None") return;
    // Asked first because BindPickUp raises a DataError for an entry that does not exist, while
    // one wrongly named scene object should only stay off.
    if (!PickUpManager::HasEntry(pickUp)) {
        Log::Warning("[PickUp] \"" + gameObject()->name() + "\" names \"" + pickUp + "\", which " +
                     std::string(Data::kSharedFile) + ": " + std::string(PickUpManager::kSection) +
                     " does not have; it stays off");
        pickUpActive = false;
        return;
    }
    // The entry name is needed for this lookup; Initialize then overwrites pickUp with the reward
    // name taken from the template.
    Initialize(PickUpManager::BindPickUp(pickUp), transform()->position(), false);
    if (PickUpManager* manager = Scripts::pickUps()) manager->Register(gameObject());
}

void PickUp::FaceCamera() {
    if (GameObject* camera = ActiveCamera()) {
        const Vec3 to = camera->transform()->position() - transform()->position();
        // At almost no distance there is no direction to look in, so the old rotation stays.
        if (glm::length(to) > 1e-4f) transform()->LookAt(camera->transform()->position(), Math::Up);
    }
}

void PickUp::Update() {
    if (!pickUpActive) return;
    if (const Data* data = Scripts::data(); data && data->pause) return;
    deltaTime = Time::deltaTime();
    FaceCamera();
    if (fallingPickup) {
        // The speed builds up with each falling frame: 1, 2.1, 3.31 and so on, until it is held at
        // 20 from the twelfth frame.
        gravity = std::min(kFallTop, gravity * 1.1f + 1.0f);
        // FaceCamera has just turned forward towards the camera, so the fall leads away from the
        // viewer; it relies on that call coming first.
        Vec3 step = -transform()->forward() * gravity * deltaTime;
        // Away from a camera at or below it is not downwards: then it drops straight.
        if (step.y >= 0.0f) step = Vec3(0.0f, -gravity * deltaTime, 0.0f);
        transform()->SetPosition(transform()->position() + step);
        if (transform()->position().y <= targetPosition.y) {
            // Snaps to the landing point on all axes, which also takes back the sideways drift of
            // the fall.
            transform()->SetPosition(targetPosition);
            fallingPickup = false;
        }
    }
    targetData = TargetManager::GetTargetData(gameObject());
    PickUpManager* manager = Scripts::pickUps();
    bool collected = false;
    if (targetData.target) {
        if (targetData.distance <= radius) {
            collected = true;
        } else if (manager && manager->pickUpMagnetActive && targetData.distance < kMagnetReach) {
            // Counts seconds of pull. The squared value is the share of the remaining way covered
            // in a frame: 0.25 after half a second, and the whole way after one second, when it
            // counts as collected.
            magnetProgression += deltaTime;
            transform()->SetPosition(Math::Lerp(transform()->position(), targetData.position,
                                                magnetProgression * magnetProgression));
            collected = magnetProgression >= 1.0f;
        }
    }
    if (collected) {
        // The reward comes before Remove, which destroys the object handed over here. The return
        // then keeps the lifetime below from removing it again.
        if (manager) manager->PickUpReward(gameObject(), pickUp, pickUpData);
        Remove(true);
        return;
    }
    // A lifeTime that starts at 0 or less never enters this block, so such a pick-up stays. One
    // that runs out goes without its effect.
    if (pickUpData.lifeTime > 0.0f) {
        pickUpData.lifeTime -= deltaTime;
        if (pickUpData.lifeTime <= 0.0f) Remove(false);
    }
}

void PickUp::Remove(bool aEffect) {
    // Stops any further Update from collecting it again before the object is really gone.
    pickUpActive = false;
    // An entry without an effect means none, not the template "Effects/_PS".
    const std::string& effect = pickUpData.effect;
    if (aEffect && !effect.empty() && effect != "None") {
        if (GameObject* fx = Loader::Instantiate("Effects/" + effect + "_PS")) {
            fx->transform()->SetPosition(transform()->position());
            kx::Destroy(fx, kEffectTime);
        } else {
            Log::Warning("[PickUp] \"" + pickUp + "\" of " + std::string(Data::kSharedFile) + ": " +
                         std::string(PickUpManager::kSection) + ": key \"effect\": no template \"Effects/" +
                         effect + "_PS\"");
        }
    }
    if (PickUpManager* manager = Scripts::pickUps()) manager->Unregister(gameObject());
    kx::Destroy(gameObject());
}

KX_REGISTER_CLASS(PickUp);

}  // namespace kx
