#pragma once
// Errors of the storage layer. StorageConflict is a broken uniqueness rule (a taken e-mail, a
// link claimed twice), which callers turn into a player-readable error; anything else is a fault.

#include <stdexcept>

namespace Tavrin::Services {

class StorageError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

class StorageConflict : public StorageError {
  public:
    using StorageError::StorageError;
};

}  // namespace Tavrin::Services
