/*
 * Answers the JSON API: Handle runs Dispatch and turns the exceptions it throws into error bodies,
 * so a route refuses a request simply by throwing. Dispatch serves the addresses that need no
 * session from here and passes the remaining /api/ paths to Authenticated, which gets the session
 * first and then matches its own routes. Both are chains of comparisons, in which exact paths must
 * stand before a prefix that would swallow them. TryAnswerFromMemory is a shortcut beside this
 * way: it gives a complete answer or nothing, and both ways take leaderboard texts from the same
 * body cache.
 */
#include "server/api_router.h"

#include <ctime>
#include <nlohmann/json.hpp>

#include "server/json_body.h"
#include "server/leaderboard_body_cache.h"
#include "server/metrics.h"
#include "server/social_routes.h"
#include "server/store_routes.h"
#include "services/accounts.h"
#include "services/friend_codes.h"
#include "services/friends.h"
#include "services/leaderboard.h"
#include "services/players.h"
#include "services/realtime_tokens.h"
#include "services/server_services.h"
#include "services/service_error.h"
#include "services/sessions.h"
#include "services/storage/storage.h"
#include "services/storage/storage_transaction.h"
#include "services/title_data.h"

namespace Tavrin::Server {

using Services::ErrorCode;
using Services::ServiceError;
using Services::Session;
using Json = nlohmann::ordered_json;

namespace {

// Texts are checked on the way in; should a stored one still hold broken UTF-8, it is replaced
// rather than failing the answer.
ApiResponse JsonResponse(const Json& json) {
    return {200, "application/json", json.dump(-1, ' ', false, Json::error_handler_t::replace), "", ""};
}

// The device and social log-ins set withFlag and so report newlyCreated; register and email log-in
// leave the field out.
Json LoginJson(const Services::LoginResult& result, bool withFlag) {
    Json json{{"playerId", result.playerId}, {"ticket", result.ticket}};
    if (withFlag)
        json["newlyCreated"] = result.newlyCreated;
    return json;
}

// Writes Unix seconds as UTC, so 0 gives 1970-01-01T00:00:00Z. gmtime_r fills a local struct where
// gmtime would share a static one, which matters because requests arrive on several threads.
std::string IsoTime(std::int64_t seconds) {
    std::time_t time = static_cast<std::time_t>(seconds);
    std::tm parts{};
    gmtime_r(&time, &parts);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &parts);
    return text;
}

Json ProfileJson(const Services::PlayerProfile& profile) {
    // The statistics start as an empty object, so a player without any gets {} and not null.
    Json json{{"playerId", profile.playerId},
              {"displayName", profile.displayName},
              {"avatarUrl", profile.avatarUrl},
              {"lastLogin", IsoTime(profile.lastLogin)},
              {"statistics", Json::object()}};
    for (const auto& [name, value] : profile.statistics)
        json["statistics"][name] = value;
    // Unset user data leaves the key out altogether, while data that is set but empty gives {}, so
    // a client can tell the two apart.
    if (profile.userData) {
        json["userData"] = Json::object();
        for (const auto& [key, value] : *profile.userData)
            json["userData"][key] = value;
    }
    return json;
}

// Called once the path has matched, so a known address with the wrong method is refused as
// MethodNotAllowed and not as NotFound.
void RequirePost(const ApiRequest& request) {
    if (request.method != "POST")
        throw ServiceError(ErrorCode::MethodNotAllowed, "Use POST.");
}

void RequireGet(const ApiRequest& request) {
    if (request.method != "GET")
        throw ServiceError(ErrorCode::MethodNotAllowed, "Use GET.");
}

// Writes go to the caller's own player; a body that names someone else is refused outright
// rather than silently applied to the caller.
void RefuseOtherPlayer(const JsonBody& body, const Session& session) {
    // A body without a playerId passes and stands for the caller; naming one's own id is accepted
    // too.
    if (body.Has("playerId") && body.OptionalText("playerId") != session.playerId)
        throw ServiceError(ErrorCode::Forbidden, "You can only change your own player.");
}

// Reads an optional whole number from the query; a missing or empty parameter gives the fallback.
// The entire text must be used up: for "12x" stoll reads 12 and sets used to 2, which is not the
// size 3, so the request is refused.
std::int64_t QueryInteger(const ApiRequest& request, const char* name, std::int64_t fallback) {
    auto found = request.query.find(name);
    if (found == request.query.end() || found->second.empty())
        return fallback;
    std::size_t used = 0;
    long long value = 0;
    try {
        value = std::stoll(found->second, &used);
    } catch (...) {
        // stoll throws both for text without a number and for one out of range. The text is not
        // empty here, so a used of 0 cannot equal its size and both cases end in the refusal
        // below.
        used = 0;
    }
    if (used != found->second.size())
        throw ServiceError(ErrorCode::InvalidRequest, std::string("\"") + name + "\" must be an integer.");
    return value;
}

}  // namespace

// Services and metrics are kept as references, so both must outlive the router.
ApiRouter::ApiRouter(Services::ServerServices& services, const Metrics& metrics)
    : _services(services),
      _metrics(metrics),
      _social(std::make_unique<SocialRoutes>(services)),
      _store(std::make_unique<StoreRoutes>(services)),
      _leaderboardBodies(std::make_unique<LeaderboardBodyCache>()) {}

// Defined here because the unique_ptr members need complete types to delete, and the header only
// declares those classes.
ApiRouter::~ApiRouter() = default;

// The code is used twice: in the body for the client and in the response's error field for the
// log. The message may hold text from elsewhere, so broken UTF-8 is replaced here as well.
ApiResponse ApiRouter::Error(int status, const std::string& code, const std::string& message) {
    Json json{{"error", code}, {"errorMessage", message}};
    return {status, "application/json", json.dump(-1, ' ', false, Json::error_handler_t::replace), code, ""};
}

// This list is kept by hand beside the routes: a new route that takes a password must be added
// here too, or the transport will treat it like an ordinary request.
bool ApiRouter::HashesPassword(const ApiRequest& request) {
    return request.method == "POST" &&
           (request.path == "/api/auth/email" || request.path == "/api/auth/register" ||
            request.path == "/social/oauth/token");
}

// /health is not in this list because it runs a query against the database.
bool ApiRouter::AnswersFromMemory(const ApiRequest& request) {
    return request.path == "/metrics" || request.path == "/rooms" || request.path == "/chat" ||
           request.path == "/push";
}

// Refuses nothing itself: a wrong method, a missing ticket, a ticket not remembered or a page not
// cached all give nullopt, and Handle then does the full work and words the error if there is one.
std::optional<ApiResponse> ApiRouter::TryAnswerFromMemory(const ApiRequest& request) const {
    const std::string prefix = "Bearer ";
    const std::string leaderboardPrefix = "/api/leaderboard/";
    if (request.method != "GET" || !request.path.starts_with(leaderboardPrefix) ||
        !request.authorization.starts_with(prefix))
        return std::nullopt;
    try {
        // The ticket is checked before the page, so a cached page goes only to a caller whose
        // session is remembered.
        if (!_services.GetSessions().TryRemembered(request.authorization.substr(prefix.size())))
            return std::nullopt;
        // The fallbacks 0 and 100 must stay the same as in Authenticated, or one address would
        // give different pages depending on which way answered it.
        auto page = _services.GetLeaderboard().TryCached(request.path.substr(leaderboardPrefix.size()),
                                                         QueryInteger(request, "start", 0),
                                                         QueryInteger(request, "max", 100));
        if (!page)
            return std::nullopt;
        // The body is left empty on purpose, since Body() prefers sharedBody when it is set.
        // Holding the shared pointer keeps the text alive until the response is gone, even if the
        // cache lets go of it.
        ApiResponse answer{200, "application/json", "", "", ""};
        answer.sharedBody = _leaderboardBodies->Body(page);
        return answer;
    } catch (const std::exception&) {
        // A bad query is refused by Handle, with its message.
        return std::nullopt;
    }
}

ApiResponse ApiRouter::Handle(const ApiRequest& request) const {
    try {
        return Dispatch(request);
    } catch (const ServiceError& error) {
        // A deliberate refusal: status and code name both derive from the error's code, and its
        // message reaches the client as written.
        return Error(ServiceError::HttpStatus(error.Code()),
                     std::string(ServiceError::CodeName(error.Code())), error.what());
    } catch (const std::exception& error) {
        // An unexpected failure may mention internals, so the client gets a fixed text and what()
        // goes into detail alone.
        auto response = Error(500, "InternalError", "Something went wrong on the server. Please try again.");
        response.detail = error.what();
        return response;
    }
}

// The scheme is matched exactly, so "bearer x" is refused here. Whatever follows the 7 characters
// of "Bearer ", even nothing, goes to the session service, which judges the ticket.
Session ApiRouter::Authenticate(const ApiRequest& request) const {
    const std::string prefix = "Bearer ";
    if (!request.authorization.starts_with(prefix))
        throw ServiceError(ErrorCode::NotAuthenticated, "Please log in first.");
    return _services.GetSessions().Authenticate(request.authorization.substr(prefix.size()));
}

ApiResponse ApiRouter::Dispatch(const ApiRequest& request) const {
    const std::string& path = request.path;
    auto& accounts = _services.GetAccounts();
    if (path == "/health") {
        RequireGet(request);
        // A load balancer takes the server out while its database does not answer.
        bool answers = true;
        try {
            // A trivial query shows that the database answers. Its failure is caught here because
            // Handle would turn it into a 500, and this address reports 503.
            _services.GetStorage().Read([](Services::StorageTransaction& tx) { tx.Query("SELECT 1"); });
        } catch (const std::exception&) {
            answers = false;
        }
        if (answers)
            return JsonResponse({{"status", "ok"}, {"database", "ok"}});
        Json json{{"status", "unavailable"},
                  {"database", "unavailable"},
                  {"error", "ServiceUnavailable"},
                  {"errorMessage", "The server cannot reach its database. Please try again later."}};
        // These texts are fixed, so a plain dump has no broken UTF-8 to stumble over.
        return {503, "application/json", json.dump(), "ServiceUnavailable", ""};
    }
    if (path == "/metrics") {
        RequireGet(request);
        return {200, "text/plain; version=0.0.4", _metrics.Render(), "", ""};
    }
    if (path.starts_with("/social/"))
        return _social->Handle(request);
    if (path == "/rooms" || path == "/chat" || path == "/push") {
        // A plain request where a WebSocket is served (a browser, a health probe): say how to
        // connect rather than that nothing is there.
        ApiResponse response =
            Error(426, "UpgradeRequired",
                  "This address takes WebSocket connections only: connect with a WebSocket "
                  "client (Upgrade: websocket).");
        response.upgrade = "websocket";
        return response;
    }
    if (path == "/api/auth/device") {
        RequirePost(request);
        JsonBody body(request.body);
        return JsonResponse(
            LoginJson(accounts.LoginWithDevice(body.Text("deviceId"), body.OptionalText("displayName"),
                                               request.remoteAddress),
                      true));
    }
    if (path == "/api/auth/register") {
        RequirePost(request);
        JsonBody body(request.body);
        return JsonResponse(LoginJson(accounts.Register(body.Text("displayName"), body.Text("email"),
                                                        body.Text("password"), request.remoteAddress),
                                      false));
    }
    if (path == "/api/auth/email") {
        RequirePost(request);
        JsonBody body(request.body);
        auto result =
            accounts.LoginWithEmail(body.Text("email"), body.Text("password"), request.remoteAddress);
        Json json = LoginJson(result, false);
        // The request carries no ticket to authenticate, so a session is made up from the player
        // who has just logged in, and the profile is read on that player's behalf.
        Session session{result.playerId, ""};
        json["profile"] = ProfileJson(_services.GetPlayers().Get(session, result.playerId));
        return JsonResponse(json);
    }
    if (path == "/api/auth/social") {
        RequirePost(request);
        JsonBody body(request.body);
        return JsonResponse(
            LoginJson(accounts.LoginWithSocial(body.Text("accessToken"), request.remoteAddress), true));
    }
    // Handed over without a session, and therefore tested before the /api/ branch; the other store
    // routes get theirs in Authenticated.
    if (path == StoreRoutes::PRODUCTS)
        return _store->Products(request);
    if (path.starts_with("/api/"))
        return Authenticated(request);
    throw ServiceError(ErrorCode::NotFound, "No such address.");
}

ApiResponse ApiRouter::Authenticated(const ApiRequest& request) const {
    const std::string& path = request.path;
    // This comes before any path is matched, so a caller without a ticket is told to log in even
    // when the address does not exist.
    Session session = Authenticate(request);
    auto& players = _services.GetPlayers();
    // The store routes receive the session found above and need not authenticate again.
    if (path.starts_with(StoreRoutes::PREFIX))
        return _store->Handle(request, session);
    if (path == "/api/account/link-social") {
        RequirePost(request);
        JsonBody body(request.body);
        _services.GetAccounts().LinkSocial(session, body.Text("accessToken"));
        return JsonResponse(Json::object());
    }
    if (path == "/api/realtime/token") {
        RequirePost(request);
        JsonBody body(request.body, true);
        // The player comes from the session; nothing in the body can ask for a token in another
        // name.
        return JsonResponse({{"token", _services.GetRealtimeTokens().Issue(session.playerId)},
                             {"expiresIn", _services.Config().realtimeTokenLifetime}});
    }
    if (path == "/api/player/statistics") {
        RequirePost(request);
        JsonBody body(request.body);
        RefuseOtherPlayer(body, session);
        bool applied = players.UpdateStatistics(session, body.IntegerMap("statistics"),
                                                body.OptionalInteger("sequence"));
        // False is still a 200 answer and not an error. The JSON library reads a list of pairs
        // that start with text as an object, so this becomes {"applied":true} or
        // {"applied":false}.
        return JsonResponse({{"applied", applied}});
    }
    if (path == "/api/player/user-data") {
        RequirePost(request);
        JsonBody body(request.body);
        RefuseOtherPlayer(body, session);
        players.UpdateUserData(session, body.TextMap("data"));
        return JsonResponse(Json::object());
    }
    if (path == "/api/player/display-name") {
        RequirePost(request);
        JsonBody body(request.body);
        RefuseOtherPlayer(body, session);
        players.UpdateDisplayName(session, body.Text("displayName"));
        return JsonResponse(Json::object());
    }
    if (path == "/api/player/avatar-url") {
        RequirePost(request);
        JsonBody body(request.body);
        RefuseOtherPlayer(body, session);
        players.UpdateAvatarUrl(session, body.Text("avatarUrl"));
        return JsonResponse(Json::object());
    }
    // The exact /api/player/ paths above have returned or thrown by now, so a GET for one of them
    // is never taken for a player id. A new fixed route under this prefix must go above this test.
    const std::string playerPrefix = "/api/player/";
    if (path.starts_with(playerPrefix)) {
        RequireGet(request);
        return JsonResponse(ProfileJson(players.Get(session, path.substr(playerPrefix.size()))));
    }
    const std::string leaderboardPrefix = "/api/leaderboard/";
    if (path.starts_with(leaderboardPrefix)) {
        RequireGet(request);
        // For /api/leaderboard/wins?start=100&max=50 the service is asked for "wins", 100 and 50.
        // Unlike TryCached on the shortcut, this call is expected to deliver a page.
        auto page = _services.GetLeaderboard().GetShared(path.substr(leaderboardPrefix.size()),
                                                         QueryInteger(request, "start", 0),
                                                         QueryInteger(request, "max", 100));
        // The text is copied into the response here, so the answer no longer depends on the cache.
        return {200, "application/json", *_leaderboardBodies->Body(page), "", ""};
    }
    if (path == "/api/friends") {
        RequireGet(request);
        // Starts as an array so that a player without friends gets [] and not null.
        Json friends = Json::array();
        for (const auto& item : _services.GetFriends().List(session))
            friends.push_back({{"playerId", item.playerId},
                               {"displayName", item.displayName},
                               {"avatarUrl", item.avatarUrl}});
        return JsonResponse({{"friends", friends}});
    }
    if (path == "/api/friends/code") {
        RequireGet(request);
        return JsonResponse({{"code", _services.GetFriendCodes().CodeOf(session.playerId)}});
    }
    if (path == "/api/friends/request") {
        RequirePost(request);
        auto outcome = _services.GetFriendCodes().Request(session, JsonBody(request.body).Text("code"));
        // Only this one outcome is told apart; any other is reported as false.
        return JsonResponse(
            {{"becameFriends", outcome == Services::FriendCodes::RequestOutcome::BecameFriends}});
    }
    if (path == "/api/friends/requests") {
        RequireGet(request);
        Json requests = Json::array();
        for (const auto& item : _services.GetFriendCodes().Incoming(session))
            requests.push_back({{"playerId", item.playerId},
                                {"displayName", item.displayName},
                                {"avatarUrl", item.avatarUrl}});
        return JsonResponse({{"requests", requests}});
    }
    if (path == "/api/friends/answer") {
        RequirePost(request);
        JsonBody body(request.body);
        const std::string answer = body.Text("answer");
        // Checked before the service is called, because the call below only compares with
        // "accept": a misspelt "acept" would otherwise count as a refusal of the friend.
        if (answer != "accept" && answer != "decline")
            throw ServiceError(ErrorCode::InvalidRequest, "The answer is \"accept\" or \"decline\".");
        _services.GetFriendCodes().Answer(session, body.Text("playerId"), answer == "accept");
        return JsonResponse(Json::object());
    }
    if (path == "/api/friends/add" || path == "/api/friends/remove") {
        RequirePost(request);
        JsonBody body(request.body);
        // Both ways of naming the friend are passed on as they came; this route does not insist on
        // either.
        auto id = body.OptionalText("playerId");
        auto name = body.OptionalText("displayName");
        if (path.ends_with("/add"))
            _services.GetFriends().Add(session, id, name);
        else
            _services.GetFriends().Remove(session, id, name);
        return JsonResponse(Json::object());
    }
    if (path == "/api/title-data") {
        RequireGet(request);
        std::vector<std::string> keys;
        auto found = request.query.find("keys");
        if (found != request.query.end()) {
            std::size_t start = 0;
            const std::string& text = found->second;
            // Splits at commas and drops empty pieces, so "a,,b" gives a and b. For the last piece
            // end is the size, which puts start one past it and ends the loop.
            while (start <= text.size()) {
                auto end = text.find(',', start);
                if (end == std::string::npos)
                    end = text.size();
                if (end > start)
                    keys.push_back(text.substr(start, end - start));
                start = end + 1;
            }
            // Repeated keys count each time; 64 pass and 65 are refused.
            if (keys.size() > 64)
                throw ServiceError(ErrorCode::InvalidRequest, "Ask for at most 64 keys.");
        }
        Json data = Json::object();
        for (const auto& [key, value] : _services.GetTitleData().Get(keys))
            data[key] = value;
        return JsonResponse(data);
    }
    throw ServiceError(ErrorCode::NotFound, "No such address.");
}

}  // namespace Tavrin::Server
