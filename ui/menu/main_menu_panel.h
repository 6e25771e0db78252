#pragma once
// The home screen's log-in state: the log-in button while logged out, the profile block with
// the player's name (and, unless they came through the social network, a button that links the
// account to it) while logged in; on its first frame it opens the log-in choice (first run)
// or tries the automatic log-in once per run of its world. While the server cannot be reached
// it shows a quiet "Offline" line and, when a log-in method is remembered, retries the
// automatic log-in in the background with a growing pause. Owned by the menu scene.

#include <optional>

#include "platform/backend/backend_error.h"
#include "platform/engine/event.h"
#include "platform/engine/handle.h"
#include "platform/engine/task.h"
#include "ui/show_hidable.h"

namespace Engine {
class Button;
class Text;
}  // namespace Engine

namespace Menu {

class MainMenuPanel : public ShowHidable {
  public:
    // The first wait before a background retry, doubled after each failure up to the last.
    static constexpr double FIRST_RETRY_SECONDS = 2;
    static constexpr double LAST_RETRY_SECONDS = 60;

    // Once per run of the current world: an automatic log-in was tried or the first-run choice
    // shown.
    static bool HaveTryAutoLogIn();
    static void SetHaveTryAutoLogIn(bool value);
    // The preference "FirstTime", true until the first run has offered the log-in choice.
    static bool FirstTime();
    static void SetFirstTime(bool value);

    void SetParts(Engine::Button* logInBtn, Engine::GameObject* profileGroup, Engine::Text* nameTxt,
                  Engine::Button* connectToSocialButton);

    bool LoggedIn() const { return _loggedIn; }
    void SetLoggedIn(bool value);
    // The line "Offline: cannot reach <server>", built on the first frame.
    Engine::Text* OfflineTxt() const { return _offlineTxt.Get(); }

    void OnClickLogIn();
    void OnClickConnectToSocial();
    void BackendManagerOnLoggedIn();

  protected:
    void OnEnable() override;
    void OnDisable() override;
    void Start() override;
    void Update() override;

  private:
    // Remembers a failed log-in: a connection error shows the offline line (and logs it once
    // per outage), anything else hides it.
    void NoteLogInResult(const std::optional<BackendError>& error);
    void ShowOffline();
    void StartRetrying();
    Engine::Task RetryAutoLogIn();

    Engine::Handle<Engine::Button> _logInBtn;
    Engine::Handle<Engine::GameObject> _profileGroup;
    Engine::Handle<Engine::Text> _nameTxt;
    Engine::Handle<Engine::Button> _connectToSocialButton;
    Engine::Handle<Engine::Text> _offlineTxt;
    Engine::TaskHandle _retry;
    bool _loggedIn = false;
    Engine::Subscription _loggedInSubscription;
    Engine::Subscription _logInFailedSubscription;
};

}  // namespace Menu
