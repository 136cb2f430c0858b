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

namespace kx {

struct FrameAccess;

namespace detail {
// Shared between an object and every Ref to it; outlives the object while Refs remain. The game
// runs its scene on one thread, so the count is not atomic.
struct Liveness {
    uint32_t refs = 1;
    bool alive = true;
};
inline void Retain(Liveness* l) {
    if (l) ++l->refs;
}
void Free(Liveness* l);  // out of line: keeps the compiler from flagging inlined chains of releases
inline void Release(Liveness* l) {
    if (l && --l->refs == 0) Free(l);
}
}  // namespace detail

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
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* p) : ptr_(p), life_(p ? static_cast<const Object*>(p)->liveness() : nullptr) {
        detail::Retain(life_);
    }
    template <class U>
    requires std::is_convertible_v<U*, T*> Ref(const Ref<U>& other) : Ref(static_cast<T*>(other.get())) {}

    Ref(const Ref& o) : ptr_(o.ptr_), life_(o.life_) { detail::Retain(life_); }
    Ref(Ref&& o) noexcept : ptr_(std::exchange(o.ptr_, nullptr)), life_(std::exchange(o.life_, nullptr)) {}
    Ref& operator=(const Ref& o) {
        Ref(o).swap(*this);
        return *this;
    }
    Ref& operator=(Ref&& o) noexcept {
        Ref(std::move(o)).swap(*this);
        return *this;
    }
    ~Ref() { detail::Release(life_); }

    // nullptr once the object is destroyed (or when the Ref was never set).
    T* get() const { return life_ && life_->alive ? ptr_ : nullptr; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }

    // The same object as another handle or pointer (two dead handles compare equal, as none).
    template <class U>
    bool operator==(const Ref<U>& o) const {
        return static_cast<const void*>(get()) == static_cast<const void*>(o.get());
    }
    bool operator==(const T* p) const { return get() == p; }
    bool operator==(std::nullptr_t) const { return get() == nullptr; }

    // A handle of a derived type; none when the object is of another type.
    template <class U>
    Ref<U> As() const {
        return Ref<U>(dynamic_cast<U*>(get()));
    }
    void Reset() { Ref().swap(*this); }
    void swap(Ref& o) noexcept {
        std::swap(ptr_, o.ptr_);
        std::swap(life_, o.life_);
    }

private:
    T* ptr_ = nullptr;
    detail::Liveness* life_ = nullptr;
};

template <class T>
Ref(T*) -> Ref<T>;

// Destroys an object or component at the end of this frame, or once delaySeconds of scaled time have
// passed. Until then it works as before and every Ref to it stays valid. Destroying a GameObject
// destroys its components and children. A second request keeps the earlier one.
void Destroy(Object* object, float delaySeconds = 0.0f);
template <class T>
void Destroy(const Ref<T>& ref, float delaySeconds = 0.0f) {
    Destroy(static_cast<Object*>(ref.get()), delaySeconds);
}

}  // namespace kx
