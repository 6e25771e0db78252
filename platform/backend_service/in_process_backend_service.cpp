/*
 * Runs each backend request as a lambda handed to Run, which executes it at once against the
 * shared services, turns an exception into an error result and posts the completion to the queue.
 * The login calls and Register store the session ticket through Keep, and the other requests
 * authenticate with that stored ticket, so one of the former has to come first. The ticket is
 * written while the login call itself runs, not when its completion does, so a request made right
 * after a login already uses the new session.
 */
#include "platform/backend_service/in_process_backend_service.h"

#include "platform/engine/main_queue.h"
#include "services/accounts.h"
#include "services/friends.h"
#include "services/leaderboard.h"
#include "services/players.h"
#include "services/realtime_tokens.h"
#include "services/server_services.h"
#include "services/service_error.h"
#include "services/sessions.h"
#include "services/title_data.h"

namespace Tavrin::Platform {

using Services::ServiceError;

InProcessBackendService::InProcessBackendService(Engine::MainQueue& queue, Services::ServerServices& services,
                                                 std::string address)
    : _queue(queue), _services(services), _address(std::move(address)) {}

// Calls work before returning, which is why the callers' lambdas may capture their arguments by
// reference; running work later would leave those references dangling. Only the completion and the
// result outlive the call, and both are moved into the posted task.
template <class T, class Work>
void InProcessBackendService::Run(Completed<T> completed, Work&& work) {
    BackendResult<T> result;
    try {
        // If work throws, value stays as constructed and only error is set, so a completion has to
        // look at error before it uses value.
        result.value = work();
    } catch (const ServiceError& error) {
        result.error = BackendError{std::string(ServiceError::CodeName(error.Code())), error.what(),
                                    ServiceError::HttpStatus(error.Code())};
    } catch (const std::exception&) {
        // The exception's own text is dropped here: the caller gets a fixed message and status
        // 500, unlike a ServiceError, whose code and message are passed on.
        result.error =
            BackendError{"InternalError", "Something went wrong on the server. Please try again.", 500};
    }
    // The task captures nothing of this object, so it can still run after the client is destroyed.
    // An empty completion is allowed: the work has been done and its result is dropped.
    _queue.Post([completed = std::move(completed), result = std::move(result)] {
        if (completed)
            completed(result);
    });
}

namespace {
// Keeps the ticket for later requests and leaves it out of the returned BackendLogin. It is
// reached only once the service call has returned, so a login that throws leaves the earlier
// ticket, and with it the earlier session, in place.
BackendLogin Keep(const Services::LoginResult& login, std::string& ticket) {
    ticket = login.ticket;
    return {login.playerId, login.newlyCreated};
}
}  // namespace

void InProcessBackendService::LogInWithDevice(const std::string& deviceId, const std::string& displayName,
                                              Completed<BackendLogin> completed) {
    Run(std::move(completed), [&] {
        return Keep(_services.GetAccounts().LoginWithDevice(deviceId, displayName, _address), _ticket);
    });
}

void InProcessBackendService::LogInWithEmail(const std::string& email, const std::string& password,
                                             Completed<BackendLogin> completed) {
    Run(std::move(completed),
        [&] { return Keep(_services.GetAccounts().LoginWithEmail(email, password, _address), _ticket); });
}

void InProcessBackendService::Register(const std::string& displayName, const std::string& email,
                                       const std::string& password, Completed<BackendLogin> completed) {
    Run(std::move(completed), [&] {
        // Registering also logs in: its ticket replaces the stored one just as a login's does.
        return Keep(_services.GetAccounts().Register(displayName, email, password, _address), _ticket);
    });
}

void InProcessBackendService::LogInWithSocial(const std::string& accessToken,
                                              Completed<BackendLogin> completed) {
    Run(std::move(completed),
        [&] { return Keep(_services.GetAccounts().LoginWithSocial(accessToken, _address), _ticket); });
}

void InProcessBackendService::LinkSocial(const std::string& accessToken, Completed<NoValue> completed) {
    Run(std::move(completed), [&] {
        // Authenticate is evaluated as an argument, so if it throws, the lambda ends before
        // anything is linked. The session is looked up anew on each request rather than kept.
        _services.GetAccounts().LinkSocial(_services.GetSessions().Authenticate(_ticket), accessToken);
        // Run needs a value to store, so requests without a result return NoValue; success shows
        // as the absence of an error.
        return NoValue{};
    });
}

void InProcessBackendService::GetRealtimeToken(Completed<std::string> completed) {
    Run(std::move(completed), [&] {
        // The token is issued for the player the ticket belongs to; the caller passes no id.
        return _services.GetRealtimeTokens().Issue(_services.GetSessions().Authenticate(_ticket).playerId);
    });
}

void InProcessBackendService::GetPlayer(const std::string& playerId, Completed<BackendPlayer> completed) {
    Run(std::move(completed), [&] {
        auto profile = _services.GetPlayers().Get(_services.GetSessions().Authenticate(_ticket), playerId);
        // Filled by position, so this list has to follow the member order of BackendPlayer;
        // swapping two strings would still compile. The number lastLogin becomes decimal text,
        // 1500 turning into "1500".
        BackendPlayer player{profile.playerId,   profile.displayName,
                             profile.avatarUrl,  std::to_string(profile.lastLogin),
                             profile.statistics, {}};
        // A profile may come without user data; the player then keeps the empty value from the
        // initializer above.
        if (profile.userData)
            player.userData = *profile.userData;
        return player;
    });
}

void InProcessBackendService::UpdateStatistics(const std::map<std::string, std::int64_t>& statistics,
                                               std::optional<std::int64_t> sequence,
                                               Completed<bool> completed) {
    Run(std::move(completed), [&] {
        // The service's bool is passed on as the value, so false is an answer and not an error. An
        // omitted sequence stays an empty optional and is not turned into 0.
        return _services.GetPlayers().UpdateStatistics(_services.GetSessions().Authenticate(_ticket),
                                                       statistics, sequence);
    });
}

void InProcessBackendService::UpdateUserData(const std::map<std::string, std::string>& data,
                                             Completed<NoValue> completed) {
    Run(std::move(completed), [&] {
        _services.GetPlayers().UpdateUserData(_services.GetSessions().Authenticate(_ticket), data);
        return NoValue{};
    });
}

void InProcessBackendService::UpdateDisplayName(const std::string& displayName,
                                                Completed<NoValue> completed) {
    Run(std::move(completed), [&] {
        _services.GetPlayers().UpdateDisplayName(_services.GetSessions().Authenticate(_ticket), displayName);
        return NoValue{};
    });
}

void InProcessBackendService::UpdateAvatarUrl(const std::string& avatarUrl, Completed<NoValue> completed) {
    Run(std::move(completed), [&] {
        _services.GetPlayers().UpdateAvatarUrl(_services.GetSessions().Authenticate(_ticket), avatarUrl);
        return NoValue{};
    });
}

void InProcessBackendService::GetLeaderboard(const std::string& statistic, int start, int max,
                                             Completed<BackendLeaderboard> completed) {
    Run(std::move(completed), [&] {
        // The returned session is not needed. The call stands here for its check: a throw ends the
        // lambda before the leaderboard is read.
        _services.GetSessions().Authenticate(_ticket);
        auto page = _services.GetLeaderboard().Get(statistic, start, max);
        BackendLeaderboard board{page.version, {}};
        // Entries keep the page's order, and rank is copied from the service, not counted here
        // from start.
        for (auto& entry : page.entries)
            board.entries.push_back(
                {entry.rank, entry.playerId, entry.displayName, entry.avatarUrl, entry.value});
        return board;
    });
}

void InProcessBackendService::GetFriends(Completed<std::vector<BackendFriend>> completed) {
    Run(std::move(completed), [&] {
        std::vector<BackendFriend> friends;
        // The range expression is evaluated once, so the ticket is checked once however long the
        // list is.
        for (auto& item : _services.GetFriends().List(_services.GetSessions().Authenticate(_ticket)))
            friends.push_back({item.playerId, item.displayName, item.avatarUrl});
        return friends;
    });
}

void InProcessBackendService::AddFriend(const std::string& playerId, const std::string& displayName,
                                        Completed<NoValue> completed) {
    Run(std::move(completed), [&] {
        _services.GetFriends().Add(_services.GetSessions().Authenticate(_ticket), playerId, displayName);
        return NoValue{};
    });
}

void InProcessBackendService::RemoveFriend(const std::string& playerId, const std::string& displayName,
                                           Completed<NoValue> completed) {
    Run(std::move(completed), [&] {
        _services.GetFriends().Remove(_services.GetSessions().Authenticate(_ticket), playerId, displayName);
        return NoValue{};
    });
}

void InProcessBackendService::GetTitleData(const std::vector<std::string>& keys,
                                           Completed<TitleEntries> completed) {
    Run(std::move(completed), [&] {
        _services.GetSessions().Authenticate(_ticket);
        auto data = _services.GetTitleData().Get(keys);
        TitleEntries entries;
        // Walking the requested keys instead of the found data gives the answer in the caller's
        // order. Keys without data are skipped and repeated keys repeat: asking for b, a, b when
        // only b exists gives b twice. Match entries by key, not by index.
        for (const auto& key : keys)
            if (auto found = data.find(key); found != data.end())
                entries.emplace_back(key, found->second);
        return entries;
    });
}

}  // namespace Tavrin::Platform
