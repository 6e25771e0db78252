#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/social/social_access_token.h"

// The social network SDK as the social manager reaches it: initialisation, the current access
// token, a log-in with read permissions, graph reads and log-out. Callbacks run on the main
// thread. A world holds one as a service.
class SocialSdk {
  public:
    struct LoginResult {
        std::string Error;  // empty unless the log-in failed
        bool Cancelled = false;
        std::optional<SocialAccessToken> AccessToken;
    };
    struct GraphResult {
        std::string Error;
        std::map<std::string, std::string> ResultDictionary;
    };

    virtual ~SocialSdk() = default;
    virtual bool IsInitialized() const = 0;
    // initDone runs when the SDK is ready (or gave up: IsInitialized then stays false).
    virtual void Init(std::function<void()> initDone, std::function<void(bool shown)> onHidden) = 0;
    virtual void ActivateApp() = 0;
    virtual std::optional<SocialAccessToken> CurrentAccessToken() const = 0;
    virtual void LogInWithReadPermissions(const std::vector<std::string>& permissions,
                                          std::function<void(const LoginResult&)> completed) = 0;
    // A GET of the graph, such as "me?fields=first_name,last_name".
    virtual void API(const std::string& query, std::function<void(const GraphResult&)> completed) = 0;
    virtual void LogOut() = 0;
    // The public graph address, ending in "/".
    virtual std::string GraphEndpoint() const = 0;
};
