#pragma once
#include <stdexcept>
#include <string>

namespace kx {

// Every failure to read or bind data: the message is the game's own text (the reader's message,
// then where it happened: file, entry, key).
class DataError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace kx
