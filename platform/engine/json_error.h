#pragma once
// The error the engine's JSON utility reports for malformed or ill-typed text. Peers send such
// text, so readers catch it (or use the non-throwing readers) instead of crashing.

#include <stdexcept>

namespace Engine {

class JsonError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

}  // namespace Engine
