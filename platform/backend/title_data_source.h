#pragma once

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/backend/backend_error.h"

// The title-data read of the backend service (BackendService offers it with its other
// operations): the game asks for a list of keys and gets back the entries the backend holds,
// each key with its JSON text, in the backend's order. A key the backend does not hold is
// simply left out.
class TitleDataSource {
  public:
    struct Result {
        std::optional<BackendError> error;  // none on success
        std::vector<std::pair<std::string, std::string>> data;
    };
    using Completed = std::function<void(const Result& result)>;

    virtual ~TitleDataSource() = default;
    // completed runs exactly once, on the main thread.
    virtual void GetTitleData(const std::vector<std::string>& keys, Completed completed) = 0;
};
