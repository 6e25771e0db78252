#pragma once
// Every service of the server over one storage: what the HTTP transport and the in-process
// adapters call. One instance per server; nothing here is process-wide, so several servers (or a
// server per test) can live in one process.

#include <filesystem>
#include <memory>

#include "services/service_config.h"

namespace Tavrin::Services {

class Storage;
class PasswordHasher;
class Sessions;
class LoginRateLimiter;
class RealtimeTokens;
class SocialNetwork;
class Accounts;
class Players;
class Leaderboard;
class Friends;
class FriendCodes;
class TitleData;
class SandboxStore;

class ServerServices {
  public:
    // `dataDir` keeps the realtime token secret.
    ServerServices(Storage& storage, ServiceConfig config, const std::filesystem::path& dataDir);
    ~ServerServices();

    const ServiceConfig& Config() const { return _config; }
    Storage& GetStorage() { return _storage; }
    Sessions& GetSessions() { return *_sessions; }
    RealtimeTokens& GetRealtimeTokens() { return *_realtimeTokens; }
    SocialNetwork& GetSocialNetwork() { return *_social; }
    Accounts& GetAccounts() { return *_accounts; }
    Players& GetPlayers() { return *_players; }
    Leaderboard& GetLeaderboard() { return *_leaderboard; }
    Friends& GetFriends() { return *_friends; }
    FriendCodes& GetFriendCodes() { return *_friendCodes; }
    TitleData& GetTitleData() { return *_titleData; }
    SandboxStore& GetStore() { return *_store; }

  private:
    Storage& _storage;
    ServiceConfig _config;
    std::unique_ptr<PasswordHasher> _hasher;
    std::unique_ptr<Sessions> _sessions;
    std::unique_ptr<LoginRateLimiter> _limiter;
    std::unique_ptr<RealtimeTokens> _realtimeTokens;
    std::unique_ptr<SocialNetwork> _social;
    std::unique_ptr<Accounts> _accounts;
    std::unique_ptr<Players> _players;
    std::unique_ptr<Leaderboard> _leaderboard;
    std::unique_ptr<Friends> _friends;
    std::unique_ptr<FriendCodes> _friendCodes;
    std::unique_ptr<TitleData> _titleData;
    std::unique_ptr<SandboxStore> _store;
};

}  // namespace Tavrin::Services
