#pragma once
// The stand-in social network that the server hosts under /social/: people with first and last
// names, friendships between them, a sign-in that grants access tokens for read permissions, and
// the graph reads the game makes. Access tokens are random and stored hashed, like tickets.
// Owned by ServerServices.

#include <optional>
#include <string>
#include <vector>

#include "services/social_user.h"

namespace Tavrin::Services {

class Storage;
class PasswordHasher;
class LoginRateLimiter;
struct ServiceConfig;

class SocialNetwork {
  public:
    struct Grant {
        std::string accessToken;
        std::string userId;
        std::vector<std::string> permissions;
        std::int64_t expiresIn = 0;
    };
    struct TokenInfo {
        std::string userId;
        std::vector<std::string> permissions;
        bool Has(const std::string& permission) const;
    };

    SocialNetwork(Storage& storage, const PasswordHasher& hasher, LoginRateLimiter& limiter,
                  const ServiceConfig& config)
        : _storage(storage), _hasher(hasher), _limiter(limiter), _config(config) {}

    SocialUser AddUser(const std::string& firstName, const std::string& lastName, const std::string& email,
                       const std::string& password);
    void AddFriend(const std::string& userId, const std::string& friendId);

    // The sign-in of the network's own panel; the same refusal for an unknown e-mail and a wrong
    // password. Permissions outside "public_profile", "email", "user_friends" are refused.
    Grant SignIn(const std::string& email, const std::string& password,
                 const std::vector<std::string>& permissions, const std::string& address);
    // Throws ServiceError(InvalidSocialToken) for an unknown or expired token.
    TokenInfo Resolve(const std::string& accessToken) const;

    std::optional<SocialUser> Find(const std::string& userId) const;
    std::vector<SocialUser> FriendsOf(const std::string& userId) const;

  private:
    Storage& _storage;
    const PasswordHasher& _hasher;
    LoginRateLimiter& _limiter;
    const ServiceConfig& _config;
};

}  // namespace Tavrin::Services
