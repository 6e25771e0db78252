#pragma once
// A player's friends list: the friends the player added, and the player's friends on the social
// network who have linked a player of their own. Adding is one-directional. Owned by
// ServerServices.

#include <string>
#include <vector>

#include "services/session.h"

namespace Tavrin::Services {

class Storage;

class Friends {
  public:
    struct Friend {
        std::string playerId;
        std::string displayName;
        std::string avatarUrl;
    };

    explicit Friends(Storage& storage) : _storage(storage) {}

    std::vector<Friend> List(const Session& session) const;
    // The friend is named by player id, or, when that is empty, by exact display name.
    void Add(const Session& session, const std::string& playerId, const std::string& displayName);
    void Remove(const Session& session, const std::string& playerId, const std::string& displayName);

  private:
    std::string Resolve(const std::string& playerId, const std::string& displayName) const;

    Storage& _storage;
};

}  // namespace Tavrin::Services
