#pragma once
// Object: the base of GameObject and Component. Ref<T>: the handle every stored reference to a scene
// object or component is kept in. A Ref reads as none once its object has been destroyed.
//
//   Ref<GameObject> target = GameObject::Find("Target");
//   if (target) target->transform()->SetPosition(p);   // safe after Destroy(target) too
#include <cstdint>
#include <type_traits>
#include <utility>

#include "platform/ClassRegistry.h"
#include "platform/Ref.h"

namespace kx {

struct FrameAccess;

class Object : public Reflected {
public:
    Object() : life_(new detail::Liveness), serial_(++lastSerial_) {}
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    ~Object() override {
        life_->alive = false;
        detail::Release(life_);
    }

    // Creation order; breaks ties in the update order and keeps runs repeatable.
    uint64_t serial() const { return serial_; }
    // Destroy() was called and the object goes at the end of the frame (or after its delay).
    bool destroyRequested() const { return destroyRequested_; }

    detail::Liveness* liveness() const { return life_; }
    static void ResetSerials() { lastSerial_ = 0; }  // World::Reset, so serials repeat between runs

protected:
    // From the moment its destruction begins an object reads as none through every Ref.
    void MarkDead() { life_->alive = false; }

private:
    friend struct FrameAccess;
    friend class World;
    detail::Liveness* life_;
    uint64_t serial_;
    bool destroyRequested_ = false;
    static inline uint64_t lastSerial_ = 0;
};

template <class T>
detail::Liveness* detail::LivenessOf(const T* p) {
    return static_cast<const Object*>(p)->liveness();
}

// Destroys an object or component at the end of this frame, or once delaySeconds of scaled time have
// passed. Until then it works as before and every Ref to it stays valid. Destroying a GameObject
// destroys its components and children. A second request keeps the earlier one.
void Destroy(Object* object, float delaySeconds = 0.0f);
template <class T>
void Destroy(const Ref<T>& ref, float delaySeconds = 0.0f) {
    Destroy(static_cast<Object*>(ref.get()), delaySeconds);
}

}  // namespace kx
