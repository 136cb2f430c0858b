/*
 * Keeps one shared reader for the look axes; installing another replaces it, and Reset empties it.
 */
#include "presentation/CameraInput.h"

#include <utility>

namespace kx {

float CameraInput::GetAxis(std::string_view axis) {
    return reader_ ? reader_(axis) : 0.0f;
}

void CameraInput::SetAxisReader(AxisReader reader) {
    reader_ = std::move(reader);
}

void CameraInput::Reset() {
    reader_ = nullptr;
}

}  // namespace kx
