#pragma once
#include <string>
#include <string_view>

namespace kx {

// The one line of JSON a headless run ends with.
std::string StartedReport(std::string_view version);

}  // namespace kx
