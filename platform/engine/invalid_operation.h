#pragma once
// A programming error: raised with a fixed message and not meant to be caught by game code.

#include <stdexcept>
#include <string>

namespace Engine {

class InvalidOperation : public std::logic_error {
  public:
    explicit InvalidOperation(
        const std::string& message = "Operation is not valid due to the current state of the object.")
        : std::logic_error(message) {}
};

}  // namespace Engine
