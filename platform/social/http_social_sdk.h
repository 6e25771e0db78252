#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/engine/fwd.h"
#include "platform/social/social_sdk.h"
#include "platform/social/social_sign_in.h"

class MainQueueLink;
class WebClient;

// The social network SDK over the stand-in social network that tavrin-server hosts under
// /social/: the sign-in grants a token for the read permissions; graph reads carry it. Like the
// backend adapter it sends a password over plain http only to this machine unless insecure.
class HttpSocialSdk : public SocialSdk {
  public:
    // serverUrl: the server's address, such as "http://127.0.0.1:48210".
    HttpSocialSdk(Engine::MainQueue& queue, std::shared_ptr<WebClient> web, std::string serverUrl,
                  bool insecure = false);
    ~HttpSocialSdk() override;

    void SetSignInPrompt(SocialSignInPrompt prompt) { _prompt = std::move(prompt); }

    bool IsInitialized() const override { return _initialized; }
    void Init(std::function<void()> initDone, std::function<void(bool)> onHidden) override;
    void ActivateApp() override {}
    std::optional<SocialAccessToken> CurrentAccessToken() const override { return *_token; }
    void LogInWithReadPermissions(const std::vector<std::string>& permissions,
                                  std::function<void(const LoginResult&)> completed) override;
    void API(const std::string& query, std::function<void(const GraphResult&)> completed) override;
    void LogOut() override { _token->reset(); }
    std::string GraphEndpoint() const override { return _serverUrl + "/social/graph/"; }

  private:
    Engine::MainQueue& _queue;
    std::shared_ptr<MainQueueLink> _link;
    std::shared_ptr<WebClient> _web;
    std::string _serverUrl;
    bool _insecure;
    bool _initialized = false;
    SocialSignInPrompt _prompt;
    std::shared_ptr<std::optional<SocialAccessToken>> _token =
        std::make_shared<std::optional<SocialAccessToken>>();
};
