/*
 * Turns each backend operation into one JSON request and its answer into typed results or a
 * BackendError. Every request passes through Call, which adds the session ticket when there is
 * one, and the answer comes back over the link to the main queue, where ErrorOf judges it before
 * the operation's own lambda reads the body. LogIn fills the shared ticket that later calls send,
 * so operations that need a session have to wait until a login has completed. The answer lambdas
 * hold no pointer to the backend, which lets it be destroyed while requests are still under way.
 */
#include "platform/backend/http_backend.h"

#include <nlohmann/json.hpp>

#include "platform/engine/main_queue.h"
#include "platform/net/main_queue_link.h"
#include "platform/net/url.h"
#include "platform/net/url_encoding.h"
#include "platform/net/web_client.h"

using Json = nlohmann::json;

namespace {

// Given to the caller in place of a request when MaySendPassword refuses. It has static lifetime,
// so the posted lambdas can use it without capturing it.
const BackendError INSECURE{"InsecureConnection",
                            "The server's address is not secure (https), so the password was not sent. "
                            "Use an https address, or start the game with --insecure."};

// Stands for a 2xx answer whose body is not what the operation expects, as opposed to the errors
// that ErrorOf makes from failed requests.
BackendError Unreadable() {
    return {"InvalidResponse", "The server sent an answer the game cannot read."};
}

// Reads an optional string field: a missing key, a null, or a json value that is not an object
// gives "". A value of another type, such as a number, makes get throw, so callers keep this
// inside the try block that reports Unreadable.
std::string Text(const Json& json, const char* key) {
    auto found = json.find(key);
    if (found == json.end() || found->is_null())
        return "";
    return found->get<std::string>();
}

}  // namespace

HttpBackend::HttpBackend(Engine::MainQueue& queue, std::shared_ptr<WebClient> web, std::string baseUrl,
                         bool insecure)
    : _queue(queue),
      _link(MainQueueLink::Make(queue)),
      _web(std::move(web)),
      _baseUrl(std::move(baseUrl)),
      _insecure(insecure) {
    // The paths passed to Call start with a slash, so trailing ones are removed here to avoid a
    // double slash in the joined URL. A base that ends in two slashes loses both, and the empty
    // test keeps back() from being used on an empty string.
    while (!_baseUrl.empty() && _baseUrl.back() == '/')
        _baseUrl.pop_back();
}

HttpBackend::~HttpBackend() {
    // Requests in flight share ownership of the link and may answer after this object is gone.
    // Cutting it here tells them that the backend has ended, which dropping our own reference
    // would not do.
    _link->Cut();
}

bool HttpBackend::MaySendPassword() const {
    // The flag is tested before parsing, so with it set even an address that Url cannot parse is
    // accepted. Without it, such an address counts as not allowed.
    if (_insecure)
        return true;
    auto url = Url::Parse(_baseUrl);
    return url && (url->Secure() || url->IsLoopback());
}

// Static, so that the lambda queued by Call can use it without a live backend. The checks go from
// the transport outwards: a failed connection first, then the status, and only then the body of a
// refusal.
std::optional<BackendError> HttpBackend::ErrorOf(const WebResponse& response) {
    if (!response.error.empty())
        return BackendError{"ConnectionError", "Cannot reach the server: " + response.error + "."};
    // Anything outside 200 to 299 is an error, including a redirect that reaches this point, such
    // as 302.
    if (response.status >= 200 && response.status < 300)
        return std::nullopt;
    // With false as the last argument, parse returns a discarded value for bad JSON and does not
    // throw. That value is not an object, so an HTML page sent with status 502 falls through to
    // "The server answered with status 502."
    Json json = Json::parse(response.body, nullptr, false);
    if (json.is_object() && json.contains("error") && json["error"].is_string()) {
        BackendError error{json["error"].get<std::string>(), ""};
        if (json.contains("errorMessage") && json["errorMessage"].is_string())
            error.errorMessage = json["errorMessage"].get<std::string>();
        // The message is optional in the answer. A body of {"error":"NotFound"} gives the code
        // NotFound and the message "The server refused the request (NotFound)."
        if (error.errorMessage.empty())
            error.errorMessage = "The server refused the request (" + error.error + ").";
        return error;
    }
    return BackendError{"HttpError",
                        "The server answered with status " + std::to_string(response.status) + "."};
}

// Sends one request and later runs answered on the main queue with the error, if any, and the raw
// body. The body is passed on in the error case too, so answered must look at the error first.
void HttpBackend::Call(const std::string& method, const std::string& path, const std::string& body,
                       std::function<void(const std::optional<BackendError>&, const std::string&)> answered) {
    WebRequest request;
    request.method = method;
    request.url = _baseUrl + path;
    request.body = body;
    // The ticket is read when the request is built. A request made before a login has completed
    // therefore goes out without the header, and a later login does not change it.
    if (!_ticket->empty())
        request.headers.emplace_back("Authorization", "Bearer " + *_ticket);
    // The callback takes a copy of the link and not this. It is mutable because it moves answered
    // onwards into the queued lambda, so it can deliver only one response.
    _web->Send(std::move(request),
               [link = _link, answered = std::move(answered)](WebResponse response) mutable {
                   link->Post([answered = std::move(answered), response = std::move(response)] {
                       answered(ErrorOf(response), response.body);
                   });
               });
}

// Shared end of the four login operations. With withFlag the server's newlyCreated field decides,
// and false is used if it is missing; otherwise the caller's newlyCreated is reported, which is
// true for Register and false for an email login. The completed callback must be set, because it
// is called without a test.
void HttpBackend::LogIn(const std::string& path, const std::string& body, bool withFlag, bool newlyCreated,
                        Completed<BackendLogin> completed) {
    // A weak reference lets the answer store the ticket without keeping it alive: if the backend
    // has been destroyed meanwhile, lock gives null and the new ticket is dropped.
    std::weak_ptr<std::string> ticket = _ticket;
    Call("POST", path, body,
         [ticket, withFlag, newlyCreated, completed = std::move(completed)](
             const std::optional<BackendError>& error, const std::string& text) {
             if (error)
                 return completed(error, {});
             BackendLogin login;
             std::string newTicket;
             try {
                 Json json = Json::parse(text);
                 login.playerId = Text(json, "playerId");
                 newTicket = Text(json, "ticket");
                 login.newlyCreated = withFlag ? json.value("newlyCreated", false) : newlyCreated;
             } catch (const std::exception&) {
                 return completed(Unreadable(), {});
             }
             // A login without a player id or a ticket is useless to the calls that follow, so it
             // is reported as unreadable and the ticket held before stays as it was.
             if (login.playerId.empty() || newTicket.empty())
                 return completed(Unreadable(), {});
             // Stored before completed runs, so the callback can start calls that need the session
             // straight away.
             if (auto held = ticket.lock())
                 *held = newTicket;
             completed(std::nullopt, login);
         });
}

// For operations whose answer has no content of interest: the body of a success is ignored, even
// if it is not JSON. An empty completed is allowed here.
void HttpBackend::CallDone(const std::string& path, const std::string& body, Done completed) {
    Call("POST", path, body,
         [completed = std::move(completed)](const std::optional<BackendError>& error, const std::string&) {
             if (completed)
                 completed(error);
         });
}

void HttpBackend::LogInWithDevice(const std::string& deviceId, const std::string& displayName,
                                  Completed<BackendLogin> completed) {
    Json body{{"deviceId", deviceId}};
    // An empty name is left out of the body altogether, so the server sees no displayName field
    // and not an empty one.
    if (!displayName.empty())
        body["displayName"] = displayName;
    LogIn("/api/auth/device", body.dump(), true, false, std::move(completed));
}

void HttpBackend::LogInWithEmail(const std::string& email, const std::string& password,
                                 Completed<BackendLogin> completed) {
    // The refusal is posted rather than called directly, so the caller gets its answer after this
    // method has returned, as with a real request. The lambda uses nothing of the backend and so
    // can go to the queue without the link.
    if (!MaySendPassword())
        return _queue.Post([completed = std::move(completed)] { completed(INSECURE, {}); });
    LogIn("/api/auth/email", Json{{"email", email}, {"password", password}}.dump(), false, false,
          std::move(completed));
}

void HttpBackend::Register(const std::string& displayName, const std::string& email,
                           const std::string& password, Completed<BackendLogin> completed) {
    // The same check as for an email login, made before the password is put into a body.
    if (!MaySendPassword())
        return _queue.Post([completed = std::move(completed)] { completed(INSECURE, {}); });
    LogIn("/api/auth/register",
          Json{{"displayName", displayName}, {"email", email}, {"password", password}}.dump(), false, true,
          std::move(completed));
}

void HttpBackend::LogInWithSocial(const std::string& accessToken, Completed<BackendLogin> completed) {
    LogIn("/api/auth/social", Json{{"accessToken", accessToken}}.dump(), true, false, std::move(completed));
}

void HttpBackend::LinkSocial(const std::string& accessToken, Done completed) {
    CallDone("/api/account/link-social", Json{{"accessToken", accessToken}}.dump(), std::move(completed));
}

void HttpBackend::GetRealtimeToken(Completed<std::string> completed) {
    Call("POST", "/api/realtime/token", "{}",
         [completed = std::move(completed)](const std::optional<BackendError>& error,
                                            const std::string& text) {
             if (error)
                 return completed(error, "");
             // The exception is swallowed because token then stays empty. The one test below thus
             // covers bad JSON, a missing or null token, a token of the wrong type and an empty
             // one.
             std::string token;
             try {
                 token = Text(Json::parse(text), "token");
             } catch (const std::exception&) {
             }
             if (token.empty())
                 return completed(Unreadable(), "");
             completed(std::nullopt, token);
         });
}

void HttpBackend::GetPlayerInfo(const std::string& playerId, Completed<BackendPlayerInfo> completed) {
    // The id becomes part of the path, so it is encoded to keep characters such as a slash or a
    // question mark from changing the route.
    Call("GET", "/api/player/" + UrlEncoding::Component(playerId), "",
         [completed = std::move(completed)](const std::optional<BackendError>& error,
                                            const std::string& text) {
             if (error)
                 return completed(error, {});
             BackendPlayerInfo info;
             try {
                 Json json = Json::parse(text);
                 info.playerId = Text(json, "playerId");
                 info.displayName = Text(json, "displayName");
                 info.avatarUrl = Text(json, "avatarUrl");
                 info.lastLogin = Text(json, "lastLogin");
                 // Without this key the statistics map stays empty. A value that is not a number
                 // throws, and the whole answer is then rejected rather than half of it delivered.
                 if (json.contains("statistics"))
                     for (auto& [name, value] : json.at("statistics").items())
                         info.statistics[name] = value.get<std::int64_t>();
                 if (json.contains("userData")) {
                     // Creates the map before filling it, so that "userData": {} gives a present
                     // but empty map, while a missing key leaves the optional without a value.
                     info.userData.emplace();
                     for (auto& [key, value] : json.at("userData").items())
                         (*info.userData)[key] = value.get<std::string>();
                 }
             } catch (const std::exception&) {
                 return completed(Unreadable(), {});
             }
             completed(std::nullopt, info);
         });
}

void HttpBackend::UpdateStatistics(const std::map<std::string, std::int64_t>& statistics,
                                   std::optional<std::int64_t> sequence, Completed<bool> completed) {
    Json body{{"statistics", statistics}};
    // The optional is tested and not its number, so a sequence of 0 is sent as well.
    if (sequence)
        body["sequence"] = *sequence;
    Call("POST", "/api/player/statistics", body.dump(),
         [completed = std::move(completed)](const std::optional<BackendError>& error,
                                            const std::string& text) {
             if (!completed)
                 return;
             if (error)
                 return completed(error, false);
             Json json = Json::parse(text, nullptr, false);
             // Only an explicit "applied": false counts as not applied. A 2xx answer with an
             // unreadable body or without the field is taken as applied.
             const bool applied = !json.is_object() || !json.contains("applied") || json["applied"] != false;
             completed(std::nullopt, applied);
         });
}

void HttpBackend::UpdateUserData(const std::map<std::string, std::string>& data, Done completed) {
    CallDone("/api/player/user-data", Json{{"data", data}}.dump(), std::move(completed));
}

void HttpBackend::UpdateDisplayName(const std::string& displayName, Done completed) {
    CallDone("/api/player/display-name", Json{{"displayName", displayName}}.dump(), std::move(completed));
}

void HttpBackend::UpdateAvatarUrl(const std::string& avatarUrl, Done completed) {
    CallDone("/api/player/avatar-url", Json{{"avatarUrl", avatarUrl}}.dump(), std::move(completed));
}

void HttpBackend::GetLeaderboard(const std::string& statistic, int start, int max,
                                 Completed<BackendLeaderboard> completed) {
    // For the statistic wins with start 0 and max 10 the path ends in wins?start=0&max=10. The
    // range is passed on as given, with no check here.
    const std::string path = "/api/leaderboard/" + UrlEncoding::Component(statistic) +
                             "?start=" + std::to_string(start) + "&max=" + std::to_string(max);
    Call("GET", path, "",
         [completed = std::move(completed)](const std::optional<BackendError>& error,
                                            const std::string& text) {
             if (error)
                 return completed(error, {});
             BackendLeaderboard board;
             try {
                 Json json = Json::parse(text);
                 // value returns the type of its default, so the std::int64_t zero keeps large
                 // versions, ranks and scores from being cut to int. Missing numbers become 0,
                 // whereas a missing entries list makes at throw and the answer unreadable.
                 board.version = json.value("version", std::int64_t{0});
                 for (auto& entry : json.at("entries"))
                     board.entries.push_back({entry.value("rank", std::int64_t{0}), Text(entry, "playerId"),
                                              Text(entry, "displayName"), Text(entry, "avatarUrl"),
                                              entry.value("value", std::int64_t{0})});
             } catch (const std::exception&) {
                 return completed(Unreadable(), {});
             }
             completed(std::nullopt, board);
         });
}

void HttpBackend::GetFriends(Completed<std::vector<BackendFriend>> completed) {
    Call("GET", "/api/friends", "",
         [completed = std::move(completed)](const std::optional<BackendError>& error,
                                            const std::string& text) {
             if (error)
                 return completed(error, {});
             std::vector<BackendFriend> friends;
             try {
                 // The parsed document needs a name of its own: at returns a reference into it,
                 // and a temporary would be gone before the loop ran.
                 const Json json = Json::parse(text);
                 for (auto& item : json.at("friends"))
                     friends.push_back(
                         {Text(item, "playerId"), Text(item, "displayName"), Text(item, "avatarUrl")});
             } catch (const std::exception&) {
                 return completed(Unreadable(), {});
             }
             completed(std::nullopt, friends);
         });
}

void HttpBackend::GetPlayerCode(Completed<std::string> completed) {
    Call("GET", "/api/friends/code", "",
         [completed = std::move(completed)](const std::optional<BackendError>& error,
                                            const std::string& text) {
             if (error)
                 return completed(error, {});
             const Json json = Json::parse(text, nullptr, false);
             // contains has to come before the lookup, since operator[] on a const Json must not
             // be given a missing key.
             if (!json.is_object() || !json.contains("code") || !json["code"].is_string())
                 return completed(Unreadable(), {});
             completed(std::nullopt, json["code"].get<std::string>());
         });
}

void HttpBackend::RequestFriend(const std::string& code, Completed<bool> completed) {
    Call("POST", "/api/friends/request", Json{{"code", code}}.dump(),
         [completed = std::move(completed)](const std::optional<BackendError>& error,
                                            const std::string& text) {
             if (error)
                 return completed(error, false);
             const Json json = Json::parse(text, nullptr, false);
             // A 2xx answer is a success even if its body is not an object or lacks the flag; the
             // result is then false, meaning no friendship yet.
             completed(std::nullopt, json.is_object() && json.value("becameFriends", false));
         });
}

void HttpBackend::GetFriendRequests(Completed<std::vector<BackendFriend>> completed) {
    Call("GET", "/api/friends/requests", "",
         [completed = std::move(completed)](const std::optional<BackendError>& error,
                                            const std::string& text) {
             if (error)
                 return completed(error, {});
             std::vector<BackendFriend> requests;
             try {
                 const Json json = Json::parse(text);
                 // The list is required, though it may be empty: without a requests key at throws,
                 // and the caller gets an error instead of an empty list.
                 for (auto& item : json.at("requests"))
                     requests.push_back(
                         {Text(item, "playerId"), Text(item, "displayName"), Text(item, "avatarUrl")});
             } catch (const std::exception&) {
                 return completed(Unreadable(), {});
             }
             completed(std::nullopt, requests);
         });
}

void HttpBackend::AnswerFriendRequest(const std::string& playerId, bool accept, Done completed) {
    CallDone("/api/friends/answer",
             Json{{"playerId", playerId}, {"answer", accept ? "accept" : "decline"}}.dump(),
             std::move(completed));
}

void HttpBackend::GetTitleData(const std::vector<std::string>& keys, TitleDataSource::Completed completed) {
    std::string list;
    // Each key is encoded on its own and the separating comma is added raw, so the keys a and b
    // give keys=a,b. No keys at all gives an empty keys parameter.
    for (const auto& key : keys)
        list += (list.empty() ? "" : ",") + UrlEncoding::Component(key);
    Call("GET", "/api/title-data?keys=" + list, "",
         [completed = std::move(completed)](const std::optional<BackendError>& error,
                                            const std::string& text) {
             if (error)
                 return completed({error, {}});
             TitleDataSource::Result result;
             try {
                 // ordered_json keeps the fields in the order of the server's text, while plain
                 // Json would sort them by key. The result is a sequence of pairs, so that order
                 // reaches the caller.
                 const auto json = nlohmann::ordered_json::parse(text);
                 for (auto& [key, value] : json.items())
                     result.data.emplace_back(key, value.get<std::string>());
             } catch (const std::exception&) {
                 return completed({Unreadable(), {}});
             }
             completed(result);
         });
}
