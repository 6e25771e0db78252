#pragma once
// The outcome of one backend call: an error, or a value.

#include <optional>

#include "platform/backend_service/backend_error.h"

namespace Tavrin::Platform {

template <class T>
struct BackendResult {
    std::optional<BackendError> error;
    T value{};
    bool Ok() const { return !error.has_value(); }
};

struct NoValue {};

}  // namespace Tavrin::Platform
