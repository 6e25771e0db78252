#pragma once

#include <optional>

#include "platform/backend/backend_error.h"

// What an awaited backend request gives back: the error, or none and the request's result.
template <class T>
struct BackendResult {
    std::optional<BackendError> error;
    T value{};
};
