#pragma once

namespace kx {

// A mission started without its menu (--mission N): as its button would, then set up through the
// level driver (directly when the level has none) and started at once, without a get-ready
// sequence. A level must exist.
void LaunchMission(int aMission);

}  // namespace kx
