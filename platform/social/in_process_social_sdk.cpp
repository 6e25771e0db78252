/*
 * Answers the social SDK calls by calling the network service directly and turning its exceptions
 * into error texts. The work is done at once, in the caller or in the prompt's answer, and only
 * the result is posted to the main queue. A successful sign-in stores the token that later profile
 * reads present to the service.
 */
#include "platform/social/in_process_social_sdk.h"

#include "platform/engine/main_queue.h"
#include "services/service_error.h"
#include "services/social_network.h"

InProcessSocialSdk::InProcessSocialSdk(Engine::MainQueue& queue, Tavrin::Services::SocialNetwork& network,
                                       std::string graphEndpoint)
    : _queue(queue), _network(network), _graphEndpoint(std::move(graphEndpoint)) {}

// The call is counted immediately, but the outcome is settled when the task runs, so
// SetInitializes still has an effect between the two. The task captures this, so the object must
// outlive it.
void InProcessSocialSdk::Init(std::function<void()> initDone, std::function<void(bool)>) {
    ++_initCalls;
    _queue.Post([this, initDone = std::move(initDone)] {
        _initialized = _initializes;
        if (initDone)
            initDone();
    });
}

void InProcessSocialSdk::LogInWithReadPermissions(const std::vector<std::string>& permissions,
                                                  std::function<void(const LoginResult&)> completed) {
    if (!_prompt) {
        LoginResult cancelled;
        cancelled.Cancelled = true;
        return _queue.Post([completed, cancelled] { completed(cancelled); });
    }
    // The answer uses this and the network, so both must still exist when the prompt replies.
    _prompt([this, permissions, completed](std::optional<SocialCredentials> credentials) {
        LoginResult result;
        if (!credentials) {
            result.Cancelled = true;
        } else {
            try {
                auto grant =
                    _network.SignIn(credentials->email, credentials->password, permissions, "in-process");
                result.AccessToken = SocialAccessToken{grant.accessToken, grant.userId};
                // Set only after SignIn returns. A sign-in that throws leaves an earlier token in
                // place, and the new one is visible before completed runs.
                _token = result.AccessToken;
            } catch (const std::exception& error) {
                result.Error = error.what();
            }
        }
        _queue.Post([completed, result] { completed(result); });
    });
}

// The profile is read during the call, so a LogOut made before the callback runs does not change
// the result.
void InProcessSocialSdk::API(const std::string& query, std::function<void(const GraphResult&)> completed) {
    GraphResult result;
    try {
        // Throwing inside the try sends this refusal down the same path as service errors, into
        // result.Error.
        if (!query.starts_with("me"))
            throw std::runtime_error("Only the player's own profile is read here.");
        auto info = _network.Resolve(_token ? _token->TokenString : "");
        auto user = _network.Find(info.userId);
        if (!user)
            throw std::runtime_error("The social network account is gone.");
        // The fields named in the query are not examined: "me?fields=first_name" also returns id
        // and last_name.
        result.ResultDictionary = {
            {"id", user->id}, {"first_name", user->firstName}, {"last_name", user->lastName}};
    } catch (const std::exception& error) {
        result.Error = error.what();
    }
    _queue.Post([completed = std::move(completed), result] { completed(result); });
}
