#pragma once
#include <cstdint>

#include "platform/Fields.h"

namespace kx {

// A camera's behaviour mode (CameraManager::STATES). Only Follow moves the camera; the others leave it
// where it is.
enum class CameraStates : int32_t { None = 0, Follow = 1, Mimic = 2, Free = 3 };
KX_ENUM_NAMES(CameraStates, None, Follow, Mimic, Free);

}  // namespace kx
