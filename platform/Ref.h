#pragma once
// Ref<T>: the handle every stored reference to a scene object or component is kept in (see Object.h).
// Apart from Object so that field tables can carry references without the whole object model.
#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <utility>

namespace kx {

class Object;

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
// The liveness record of an object; defined beside Object (a derived type converts at instantiation).
template <class T>
Liveness* LivenessOf(const T* p);
}  // namespace detail

template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* p) : ptr_(p), life_(p ? detail::LivenessOf(p) : nullptr) { detail::Retain(life_); }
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

}  // namespace kx
