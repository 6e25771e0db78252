#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/singleton.h"
#include "platform/engine/sub_task.h"
#include "platform/social/social_access_token.h"

class SocialSdk;

// The game's side of the social network: starts the SDK (the world's SocialSdk service) on
// demand, logs the player in with read permissions, reads the player's name and builds the
// addresses of profile pictures. One per world for the whole run; the backend manager uses it
// for the social log-in and for linking. Its log-in runs as a frame task of its own, which ends
// unanswered when the manager goes.
class SocialManager : public Engine::Singleton<SocialManager> {
  public:
    static const std::vector<std::string>& ReadPermissions();
    static constexpr const char* NAME_QUERY = "me?fields=first_name,last_name";

    bool Initialized() const { return _initialized; }
    void SetInitialized(bool value) { _initialized = value; }
    // First name, a space and last name of the logged-in social user; empty before.
    const std::string& FullName() const { return _fullName; }
    void SetFullName(std::string name) { _fullName = std::move(name); }
    bool SocialInitialized() const;
    bool IsLogIn() const;
    std::optional<SocialAccessToken> AccessToken() const;
    // The current user's large profile picture.
    std::string AvatarUrl() const;
    // The normal-size profile picture of a social user; empty without a social network. Without
    // a world: the social network of the world whose frame, scene load or Scope runs on this
    // thread, and empty when there is no such world.
    static std::string BuildAvatarUrl(const Engine::World& world, const std::string& userId);
    static std::string BuildAvatarUrl(const std::string& userId);

    void Init();
    using LogInCompleted = std::function<void(const std::optional<SocialAccessToken>& token)>;
    // Starts the SDK when needed (once: a second failure to start ends the log-in), then asks
    // for the read permissions and the player's name.
    void LogIn(LogInCompleted completed);
    // Why the last LogIn gave no token; empty when it was cancelled.
    const std::string& LastError() const { return _lastError; }
    void InitializeSocial(std::function<void()> completed);
    void LogOut();

  protected:
    void OnInit() override { Init(); }

  private:
    SocialSdk* Sdk() const;
    // Whether the SDK runs afterwards.
    Engine::SubTask<bool> StartSdk();
    Engine::SubTask<std::optional<SocialAccessToken>> SignIn();

    bool _initialized = false;
    std::string _fullName;
    std::string _lastError;
};
