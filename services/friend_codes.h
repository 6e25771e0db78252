#pragma once
// Friends by a short player code, for players without a social network account: every player has
// a code it can read out; a request by code waits until the other player accepts (both become
// friends, each on the other's list) or declines it. Owned by ServerServices.

#include <cstdint>
#include <string>
#include <vector>

#include "services/friends.h"
#include "services/session.h"

namespace Tavrin::Services {

class Storage;
struct ServiceConfig;

class FriendCodes {
  public:
    enum class RequestOutcome {
        Requested,
        // The other player had asked already: the request counts as its acceptance.
        BecameFriends,
    };

    FriendCodes(Storage& storage, const ServiceConfig& config) : _storage(storage), _config(config) {}

    // The player's code, made on first use.
    std::string CodeOf(const std::string& playerId);
    RequestOutcome Request(const Session& session, const std::string& code);
    // The players waiting for this player's answer, oldest first.
    std::vector<Friends::Friend> Incoming(const Session& session) const;
    void Answer(const Session& session, const std::string& fromPlayerId, bool accept);

    // Upper case, without the spaces and dashes a player may type between the characters.
    static std::string Normalise(const std::string& code);
    static constexpr std::size_t CODE_LENGTH = 6;

  private:
    Storage& _storage;
    const ServiceConfig& _config;
};

}  // namespace Tavrin::Services
