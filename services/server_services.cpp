/*
 * Builds all services over one storage and one configuration, and connects them. The order of
 * construction follows their dependencies: a service passed to another by dereferencing its
 * pointer must exist by then. Writes of statistics in the players service or the store reach the
 * leaderboard through callbacks.
 */
#include "services/server_services.h"

#include <sodium.h>

#include <stdexcept>

#include "services/accounts.h"
#include "services/friend_codes.h"
#include "services/friends.h"
#include "services/leaderboard.h"
#include "services/login_rate_limiter.h"
#include "services/password_hasher.h"
#include "services/players.h"
#include "services/realtime_tokens.h"
#include "services/sessions.h"
#include "services/social_network.h"
#include "services/store/sandbox_store.h"
#include "services/title_data.h"

namespace Tavrin::Services {

ServerServices::ServerServices(Storage& storage, ServiceConfig config, const std::filesystem::path& dataDir)
    : _storage(storage), _config(std::move(config)) {
    // sodium_init returns 1 when the library is already running, so only a negative result is a
    // failure and a second instance in the process starts normally.
    if (sodium_init() < 0)
        throw std::runtime_error("libsodium could not start");
    // An empty std::function throws when called, so the clock is filled in before any service
    // receives the configuration.
    if (!_config.now)
        _config.now = ServiceConfig::Default().now;
    _hasher = std::make_unique<PasswordHasher>(_config);
    _sessions = std::make_unique<Sessions>(_storage, _config);
    _limiter = std::make_unique<LoginRateLimiter>(_storage, _config);
    _realtimeTokens = std::make_unique<RealtimeTokens>(RealtimeTokens::LoadOrCreateSecret(dataDir), _config);
    _social = std::make_unique<SocialNetwork>(_storage, *_hasher, *_limiter, _config);
    _accounts = std::make_unique<Accounts>(_storage, *_sessions, *_hasher, *_limiter, *_social, _config);
    _players = std::make_unique<Players>(_storage, _config);
    _leaderboard = std::make_unique<Leaderboard>(_storage);
    // The callback holds a plain pointer and owns nothing, so the leaderboard must exist whenever
    // it is called.
    _players->OnStatisticsWritten([board = _leaderboard.get()] { board->NoteWrite(); });
    _friends = std::make_unique<Friends>(_storage);
    _friendCodes = std::make_unique<FriendCodes>(_storage, _config);
    _titleData = std::make_unique<TitleData>(_storage);
    _store = std::make_unique<SandboxStore>(_storage, *_titleData);
    _store->OnStatisticsWritten([board = _leaderboard.get()] { board->NoteWrite(); });
}

// Defined here because the header only declares the service classes, and unique_ptr needs the
// complete types to delete them. Members are destroyed in reverse order of declaration, so the
// store goes first.
ServerServices::~ServerServices() = default;

}  // namespace Tavrin::Services
