#pragma once

#include <optional>
#include <string>

#include "platform/engine/fwd.h"
#include "platform/social/social_sdk.h"
#include "platform/social/social_sign_in.h"

namespace Tavrin::Services {
class SocialNetwork;
}

// The social network SDK over the server's stand-in social network code, without sockets; its
// callbacks are posted to the main queue. For fast tests of the social log-in. `initializes`
// false makes initialisation fail, as a network that cannot be reached would.
class InProcessSocialSdk : public SocialSdk {
  public:
    InProcessSocialSdk(Engine::MainQueue& queue, Tavrin::Services::SocialNetwork& network,
                       std::string graphEndpoint);

    void SetSignInPrompt(SocialSignInPrompt prompt) { _prompt = std::move(prompt); }
    void SetInitializes(bool initializes) { _initializes = initializes; }
    int InitCalls() const { return _initCalls; }

    bool IsInitialized() const override { return _initialized; }
    void Init(std::function<void()> initDone, std::function<void(bool)> onHidden) override;
    void ActivateApp() override {}
    std::optional<SocialAccessToken> CurrentAccessToken() const override { return _token; }
    void LogInWithReadPermissions(const std::vector<std::string>& permissions,
                                  std::function<void(const LoginResult&)> completed) override;
    void API(const std::string& query, std::function<void(const GraphResult&)> completed) override;
    void LogOut() override { _token.reset(); }
    std::string GraphEndpoint() const override { return _graphEndpoint; }

  private:
    Engine::MainQueue& _queue;
    Tavrin::Services::SocialNetwork& _network;
    std::string _graphEndpoint;
    SocialSignInPrompt _prompt;
    bool _initializes = true;
    bool _initialized = false;
    int _initCalls = 0;
    std::optional<SocialAccessToken> _token;
};
