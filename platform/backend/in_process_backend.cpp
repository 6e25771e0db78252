/*
 * Carries out each operation by calling the server's service objects directly, before the method
 * returns, and posts only the outcome to the main queue. Run does this for all operations: it
 * executes the work, turns a thrown exception into a BackendError and queues the completion.
 * Logins store a ticket in the backend, and the other operations exchange it for a session through
 * CurrentSession inside their work. As the ticket is set at once, an operation started right after
 * a login already has it, even though the login's completion is still waiting in the queue.
 */
#include "platform/backend/in_process_backend.h"

#include "platform/engine/main_queue.h"
#include "services/accounts.h"
#include "services/friend_codes.h"
#include "services/friends.h"
#include "services/leaderboard.h"
#include "services/players.h"
#include "services/realtime_tokens.h"
#include "services/server_services.h"
#include "services/service_error.h"
#include "services/sessions.h"
#include "services/title_data.h"

using Tavrin::Services::ErrorCode;
using Tavrin::Services::ServiceError;

namespace {

// Passed as the last argument to all four login calls of the accounts service, since there is no
// connection to take an address from. All logins made here therefore look as if they came from one
// place.
constexpr const char* ADDRESS = "in-process";

// Rethrows the stored exception so that the catch clauses can sort it by type. A ServiceError
// keeps its code name and its message.
BackendError ErrorOf(std::exception_ptr thrown) {
    try {
        std::rethrow_exception(thrown);
    } catch (const ServiceError& error) {
        return {std::string(ServiceError::CodeName(error.Code())), error.what()};
    } catch (const std::exception&) {
        // The text of an unexpected exception is not passed on; the caller sees only this general
        // message.
        return {"InternalError", "Something went wrong on the server. Please try again."};
    }
}

}  // namespace

InProcessBackend::InProcessBackend(Engine::MainQueue& queue, Tavrin::Services::ServerServices& services)
    : _queue(queue), _services(services) {}

// T must be default-constructible and assignable, because the result exists before the work runs.
// If the work throws, completed receives that default value along with the error.
template <class T>
void InProcessBackend::Run(std::function<T()> work, Completed<T> completed) {
    std::optional<BackendError> error;
    T result{};
    try {
        result = work();
    } catch (...) {
        error = ErrorOf(std::current_exception());
    }
    // Even a failure goes through the queue, so completed does not run inside the caller's own
    // call. The lambda holds the finished values and no pointer to the backend, so it remains
    // valid if the backend is destroyed before the queue gets to it.
    _queue.Post([completed = std::move(completed), error = std::move(error), result = std::move(result)] {
        if (completed)
            completed(error, result);
    });
}

// Run needs a value to carry, so work without a result is wrapped to return a true that the
// completion then ignores.
void InProcessBackend::RunDone(std::function<void()> work, Done completed) {
    Run<bool>(
        [work = std::move(work)] {
            work();
            return true;
        },
        [completed = std::move(completed)](const std::optional<BackendError>& error, bool) {
            // The wrapper passed to Run is never empty, so Run's own test cannot notice a missing
            // completed; it has to be tested again here.
            if (completed)
                completed(error);
        });
}

// Throws when there is no ticket, so it must be called within work given to Run, where the
// exception becomes a NotAuthenticated error. Outside it, the exception would reach the caller.
// The session is not kept: the ticket is given to Authenticate anew for each operation.
Tavrin::Services::Session InProcessBackend::CurrentSession() const {
    if (_ticket.empty())
        throw ServiceError(ErrorCode::NotAuthenticated, "Please log in first.");
    return _services.GetSessions().Authenticate(_ticket);
}

void InProcessBackend::LogIn(std::function<BackendLogin()> work, Completed<BackendLogin> completed) {
    Run<BackendLogin>(std::move(work), std::move(completed));
}

void InProcessBackend::LogInWithDevice(const std::string& deviceId, const std::string& displayName,
                                       Completed<BackendLogin> completed) {
    LogIn(
        [=, this] {
            auto result = _services.GetAccounts().LoginWithDevice(deviceId, displayName, ADDRESS);
            // Reached only if the service did not throw, so a failed login leaves the earlier
            // ticket in place. The work has finished by the time Run returns, which is why
            // capturing this is enough.
            _ticket = result.ticket;
            return BackendLogin{result.playerId, result.newlyCreated};
        },
        std::move(completed));
}

void InProcessBackend::LogInWithEmail(const std::string& email, const std::string& password,
                                      Completed<BackendLogin> completed) {
    LogIn(
        [=, this] {
            auto result = _services.GetAccounts().LoginWithEmail(email, password, ADDRESS);
            _ticket = result.ticket;
            // The email login makes no use of a newlyCreated value from the service; it always
            // reports an existing player, just as Register always reports a new one.
            return BackendLogin{result.playerId, false};
        },
        std::move(completed));
}

void InProcessBackend::Register(const std::string& displayName, const std::string& email,
                                const std::string& password, Completed<BackendLogin> completed) {
    LogIn(
        [=, this] {
            auto result = _services.GetAccounts().Register(displayName, email, password, ADDRESS);
            _ticket = result.ticket;
            return BackendLogin{result.playerId, true};
        },
        std::move(completed));
}

void InProcessBackend::LogInWithSocial(const std::string& accessToken, Completed<BackendLogin> completed) {
    LogIn(
        [=, this] {
            auto result = _services.GetAccounts().LoginWithSocial(accessToken, ADDRESS);
            _ticket = result.ticket;
            return BackendLogin{result.playerId, result.newlyCreated};
        },
        std::move(completed));
}

void InProcessBackend::LinkSocial(const std::string& accessToken, Done completed) {
    // CurrentSession is an argument of the service call, so without a login it throws before
    // LinkSocial is entered. The updates below rely on the same order.
    RunDone([=, this] { _services.GetAccounts().LinkSocial(CurrentSession(), accessToken); },
            std::move(completed));
}

void InProcessBackend::GetRealtimeToken(Completed<std::string> completed) {
    Run<std::string>([this] { return _services.GetRealtimeTokens().Issue(CurrentSession().playerId); },
                     std::move(completed));
}

void InProcessBackend::GetPlayerInfo(const std::string& playerId, Completed<BackendPlayerInfo> completed) {
    Run<BackendPlayerInfo>(
        [=, this] {
            auto profile = _services.GetPlayers().Get(CurrentSession(), playerId);
            BackendPlayerInfo info;
            info.playerId = profile.playerId;
            info.displayName = profile.displayName;
            info.avatarUrl = profile.avatarUrl;
            // The service holds this as a number while BackendPlayerInfo has text, so the caller
            // gets its decimal digits.
            info.lastLogin = std::to_string(profile.lastLogin);
            info.statistics = profile.statistics;
            info.userData = profile.userData;
            return info;
        },
        std::move(completed));
}

void InProcessBackend::UpdateStatistics(const std::map<std::string, std::int64_t>& statistics,
                                        std::optional<std::int64_t> sequence, Completed<bool> completed) {
    Run<bool>(
        [=, this] { return _services.GetPlayers().UpdateStatistics(CurrentSession(), statistics, sequence); },
        std::move(completed));
}

void InProcessBackend::UpdateUserData(const std::map<std::string, std::string>& data, Done completed) {
    RunDone([=, this] { _services.GetPlayers().UpdateUserData(CurrentSession(), data); },
            std::move(completed));
}

void InProcessBackend::UpdateDisplayName(const std::string& displayName, Done completed) {
    RunDone([=, this] { _services.GetPlayers().UpdateDisplayName(CurrentSession(), displayName); },
            std::move(completed));
}

void InProcessBackend::UpdateAvatarUrl(const std::string& avatarUrl, Done completed) {
    RunDone([=, this] { _services.GetPlayers().UpdateAvatarUrl(CurrentSession(), avatarUrl); },
            std::move(completed));
}

void InProcessBackend::GetLeaderboard(const std::string& statistic, int start, int max,
                                      Completed<BackendLeaderboard> completed) {
    Run<BackendLeaderboard>(
        [=, this] {
            // Called only for the exception it throws. The leaderboard's Get takes no session, so
            // without this line a player who is not logged in would receive the page.
            CurrentSession();
            auto page = _services.GetLeaderboard().Get(statistic, start, max);
            BackendLeaderboard board{page.version, {}};
            // Entries are copied in the order of the page, and each keeps the rank the service
            // gave it; nothing is sorted or numbered here.
            for (auto& entry : page.entries)
                board.entries.push_back(
                    {entry.rank, entry.playerId, entry.displayName, entry.avatarUrl, entry.value});
            return board;
        },
        std::move(completed));
}

void InProcessBackend::GetFriends(Completed<std::vector<BackendFriend>> completed) {
    Run<std::vector<BackendFriend>>(
        [this] {
            std::vector<BackendFriend> friends;
            for (auto& item : _services.GetFriends().List(CurrentSession()))
                friends.push_back({item.playerId, item.displayName, item.avatarUrl});
            return friends;
        },
        std::move(completed));
}

void InProcessBackend::GetPlayerCode(Completed<std::string> completed) {
    Run<std::string>([this] { return _services.GetFriendCodes().CodeOf(CurrentSession().playerId); },
                     std::move(completed));
}

void InProcessBackend::RequestFriend(const std::string& code, Completed<bool> completed) {
    Run<bool>(
        [this, code] {
            // Only BecameFriends gives true. Any other outcome is reported as false without an
            // error, so false means that the request was handled but did not make a friendship.
            return _services.GetFriendCodes().Request(CurrentSession(), code) ==
                   Tavrin::Services::FriendCodes::RequestOutcome::BecameFriends;
        },
        std::move(completed));
}

void InProcessBackend::GetFriendRequests(Completed<std::vector<BackendFriend>> completed) {
    Run<std::vector<BackendFriend>>(
        [this] {
            std::vector<BackendFriend> requests;
            for (auto& item : _services.GetFriendCodes().Incoming(CurrentSession()))
                requests.push_back({item.playerId, item.displayName, item.avatarUrl});
            return requests;
        },
        std::move(completed));
}

void InProcessBackend::AnswerFriendRequest(const std::string& playerId, bool accept, Done completed) {
    RunDone(
        [this, playerId, accept] { _services.GetFriendCodes().Answer(CurrentSession(), playerId, accept); },
        std::move(completed));
}

void InProcessBackend::GetTitleData(const std::vector<std::string>& keys,
                                    TitleDataSource::Completed completed) {
    Run<TitleDataSource::Result>(
        [=, this] {
            // As with the leaderboard, the title data call takes no session, so this line is what
            // demands a login.
            CurrentSession();
            TitleDataSource::Result result;
            for (auto& [key, text] : _services.GetTitleData().Get(keys))
                result.data.emplace_back(key, text);
            return result;
        },
        [completed = std::move(completed)](const std::optional<BackendError>& error,
                                           const TitleDataSource::Result& result) {
            if (!completed)
                return;
            if (error)
                completed(TitleDataSource::Result{error, {}});
            else
                completed(result);
        });
}
