/*
 * Reaches the social network over HTTP: a health probe decides whether the SDK is initialised, a
 * log-in posts the player's credentials for a token, and graph reads send that token as a bearer
 * header. Each request goes out through the web client, and its answer is handled in a task posted
 * through the shared link, so state is written on the main queue. The token sits behind a shared
 * pointer whose weak copies tell late answers whether the SDK still exists. A log-in needs a
 * prompt set beforehand.
 */
#include "platform/social/http_social_sdk.h"

#include <nlohmann/json.hpp>

#include "platform/backend/http_backend.h"
#include "platform/engine/main_queue.h"
#include "platform/net/main_queue_link.h"
#include "platform/net/url.h"
#include "platform/net/web_client.h"

using Json = nlohmann::json;

HttpSocialSdk::HttpSocialSdk(Engine::MainQueue& queue, std::shared_ptr<WebClient> web, std::string serverUrl,
                             bool insecure)
    : _queue(queue),
      _link(MainQueueLink::Make(queue)),
      _web(std::move(web)),
      _serverUrl(std::move(serverUrl)),
      _insecure(insecure) {
    while (!_serverUrl.empty() && _serverUrl.back() == '/')
        _serverUrl.pop_back();
}

// Answers still in flight hold their own reference to the link, so it outlives this object and has
// to be cut here.
HttpSocialSdk::~HttpSocialSdk() {
    _link->Cut();
}

void HttpSocialSdk::Init(std::function<void()> initDone, std::function<void(bool)>) {
    // Ready when the network answers; the flag is set on the main thread, where it is read.
    WebRequest request;
    request.url = _serverUrl + "/health";
    request.timeout = std::chrono::milliseconds(5000);
    auto queue = _link;
    bool* initialized = &_initialized;
    // The SDK is the lasting owner of _token, so an expired weak pointer means the SDK is
    // destroyed. The task checks this before writing through the raw initialized pointer, and then
    // initDone is not run either.
    std::weak_ptr<std::optional<SocialAccessToken>> alive = _token;
    _web->Send(std::move(request),
               [queue, initialized, alive, initDone = std::move(initDone)](WebResponse response) {
                   queue->Post([=] {
                       if (alive.expired())
                           return;
                       *initialized = response.error.empty() && response.status == 200;
                       if (initDone)
                           initDone();
                   });
               });
}

// Checks the address, then the prompt, and only then asks for credentials. Early refusals are
// posted rather than called directly, so completed does not run inside this call.
void HttpSocialSdk::LogInWithReadPermissions(const std::vector<std::string>& permissions,
                                             std::function<void(const LoginResult&)> completed) {
    auto url = Url::Parse(_serverUrl);
    // An address that does not parse counts as not secure. Plain http passes for a loopback
    // address, or for any address when _insecure is set.
    if (!_insecure && !(url && (url->Secure() || url->IsLoopback()))) {
        LoginResult refused;
        refused.Error = "The social network's address is not secure (https), so no password is sent.";
        return _queue.Post([completed, refused] { completed(refused); });
    }
    if (!_prompt) {
        LoginResult cancelled;
        cancelled.Cancelled = true;
        return _queue.Post([completed, cancelled] { completed(cancelled); });
    }
    // The prompt may be answered much later, so the lambdas capture copies and a weak token
    // instead of this.
    std::weak_ptr<std::optional<SocialAccessToken>> token = _token;
    auto queue = _link;
    std::shared_ptr<WebClient> web = _web;
    const std::string tokenUrl = _serverUrl + "/social/oauth/token";
    _prompt([=](std::optional<SocialCredentials> credentials) {
        if (!credentials) {
            LoginResult cancelled;
            cancelled.Cancelled = true;
            return completed(cancelled);
        }
        WebRequest request;
        request.method = "POST";
        request.url = tokenUrl;
        request.body = Json{
            {"email", credentials->email},
            {"password", credentials->password},
            {"permissions",
             permissions}}.dump();
        web->Send(std::move(request), [=](WebResponse response) {
            queue->Post([=] {
                LoginResult result;
                if (auto error = HttpBackend::ErrorOf(response)) {
                    result.Error = error->errorMessage;
                    return completed(result);
                }
                // With exceptions turned off, malformed text gives a discarded value, which is not
                // an object, so the check below covers it too.
                Json json = Json::parse(response.body, nullptr, false);
                // The order matters: membership is asked only of an object, and both types are
                // checked because converting a non-string to std::string would throw.
                if (!json.is_object() || !json.contains("accessToken") || !json["accessToken"].is_string() ||
                    !json.contains("userId") || !json["userId"].is_string()) {
                    result.Error = "The social network sent an answer the game cannot read.";
                    return completed(result);
                }
                result.AccessToken = SocialAccessToken{json["accessToken"], json["userId"]};
                // The token is stored before completed runs, so a callback that asks for
                // CurrentAccessToken already sees it. If the SDK is gone, nothing is stored.
                if (auto held = token.lock())
                    *held = result.AccessToken;
                completed(result);
            });
        });
    });
}

// The query is appended to the endpoint as it stands, so the caller supplies it already encoded.
// Without a token the request still goes out, just without the header, and a refusal comes back as
// the result's Error.
void HttpSocialSdk::API(const std::string& query, std::function<void(const GraphResult&)> completed) {
    WebRequest request;
    request.url = GraphEndpoint() + query;
    if (*_token)
        request.headers.emplace_back("Authorization", "Bearer " + (*_token)->TokenString);
    _web->Send(std::move(request), [queue = _link, completed = std::move(completed)](WebResponse response) {
        queue->Post([completed, response = std::move(response)] {
            GraphResult result;
            if (auto error = HttpBackend::ErrorOf(response)) {
                result.Error = error->errorMessage;
                return completed(result);
            }
            Json json = Json::parse(response.body, nullptr, false);
            if (!json.is_object()) {
                result.Error = "The social network sent an answer the game cannot read.";
                return completed(result);
            }
            // Only string members are kept: {"id":"7","age":3} yields just id, and nested objects
            // are dropped.
            for (auto& [key, value] : json.items())
                if (value.is_string())
                    result.ResultDictionary[key] = value.get<std::string>();
            completed(result);
        });
    });
}
