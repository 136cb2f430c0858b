#pragma once
#include <type_traits>

#include "platform/Object.h"

namespace kx {

// One instance of T kept at class level; the holder's own code reads and writes mInstance. A scene
// object or component is held through a Ref, so the instance reads as none once it is destroyed.
template <class T>
class Singleton {
public:
    using Holder = std::conditional_t<std::is_base_of_v<Object, T>, Ref<T>, T*>;
    static inline Holder mInstance{};

    static T* Instance() {
        if constexpr (std::is_base_of_v<Object, T>)
            return mInstance.get();
        else
            return mInstance;
    }
};

}  // namespace kx
