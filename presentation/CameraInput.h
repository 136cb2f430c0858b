#pragma once
// Where the camera reads its look axes ("Mouse X", "Mouse Y") from. The input layer installs its
// virtual axes here; without a reader every axis reads 0 (no look input), as on a device with none.
#include <functional>
#include <string_view>

namespace kx {

class CameraInput {
public:
    using AxisReader = std::function<float(std::string_view axis)>;
    static float GetAxis(std::string_view axis);
    static void SetAxisReader(AxisReader reader);
    static void Reset();  // no reader

private:
    static inline AxisReader reader_;
};

}  // namespace kx
