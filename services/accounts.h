#pragma once
// Accounts and the four ways in: a device secret, an e-mail with a password (and registration of
// one), a token of the social network; and linking a social account to a logged-in player.
// Owned by ServerServices.

#include <string>

#include "services/login_result.h"
#include "services/ordered_ids.h"
#include "services/session.h"
#include "services/sessions.h"

namespace Tavrin::Services {

class Storage;
class StorageTransaction;
class PasswordHasher;
class LoginRateLimiter;
class SocialNetwork;
struct ServiceConfig;

class Accounts {
  public:
    Accounts(Storage& storage, Sessions& sessions, const PasswordHasher& hasher, LoginRateLimiter& limiter,
             const SocialNetwork& social, const ServiceConfig& config)
        : _storage(storage),
          _sessions(sessions),
          _hasher(hasher),
          _limiter(limiter),
          _social(social),
          _config(config) {}

    // `deviceId` is the client's random device secret; only its hash is stored.
    LoginResult LoginWithDevice(const std::string& deviceId, const std::string& displayName,
                                const std::string& address);
    LoginResult Register(const std::string& displayName, const std::string& email,
                         const std::string& password, const std::string& address);
    // An unknown e-mail and a wrong password are refused alike.
    LoginResult LoginWithEmail(const std::string& email, const std::string& password,
                               const std::string& address);
    LoginResult LoginWithSocial(const std::string& accessToken, const std::string& address);
    void LinkSocial(const Session& session, const std::string& accessToken);

    static std::string NormalizeEmail(const std::string& email);

  private:
    // The random parts of a log-in are drawn before its transaction, off the writing thread.
    std::string NewPlayerId();
    void CreatePlayer(StorageTransaction& tx, const std::string& playerId, const std::string& displayName);
    LoginResult LogIn(StorageTransaction& tx, const std::string& playerId, bool newlyCreated,
                      const Sessions::NewTicket& ticket);

    Storage& _storage;
    Sessions& _sessions;
    const PasswordHasher& _hasher;
    LoginRateLimiter& _limiter;
    const SocialNetwork& _social;
    const ServiceConfig& _config;
    OrderedIds _playerIds;
};

}  // namespace Tavrin::Services
