#pragma once
// Opening web links on the desktop: only http and https addresses, handed to the desktop's opener
// (xdg-open) as one argument, without a shell.
#include <string>
#include <string_view>

namespace kx {

class LinkOpener {
public:
    // An http:// or https:// address with a host and no spaces or control characters.
    static bool IsWebLink(std::string_view url);
    // Starts the opener for a web link; false (with error set) for anything else or when it cannot start.
    static bool OpenOnDesktop(std::string_view url, std::string* error = nullptr);
};

}  // namespace kx
