#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "backend/user.h"
#include "platform/backend/backend_error.h"
#include "platform/engine/fwd.h"

class TitleDataSource;

// The fetch of title data and its cache in the preferences ("TitleData_" + key, the text exactly
// as the backend returned it). The backend manager runs the fetch as the last step of every
// log-in and keeps the fake users it brings.
//
// The members without a world work on the world whose frame, scene load or Scope runs on this
// thread and throw InvalidOperation("No world is current") without one, as PrefManager does.
class TitleDataCache {
  public:
    // Requested in this order.
    static const std::vector<std::string>& Keys();

    static std::string GetTitleDataForKey(const std::string& key, const std::string& def);
    static void UpdateTitleData(const std::string& key, const std::string& value);

    using Completed = std::function<void(const std::optional<BackendError>& error)>;
    // Caches every returned entry (keys not returned keep their old text), appends the users of a
    // returned "FakeUsers" entry that parses to fakeUsers, then completes with no error. On a
    // failed request: completes with the error, then logs "Error Load Title Data"; nothing changes.
    // fakeUsers and the world must outlive the answer (the list is the backend manager's own).
    static void Load(Engine::World& world, TitleDataSource& source, std::vector<Game::User>& fakeUsers,
                     Completed completed);
    static void Load(TitleDataSource& source, std::vector<Game::User>& fakeUsers, Completed completed);
};
