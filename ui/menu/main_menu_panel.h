#pragma once
// The home screen's log-in state: the log-in button while logged out, the profile block with
// the player's name (and, unless they came through the social network, a button that links the
// account to it) while logged in; on its first frame it opens the log-in choice (first run)
// or tries the automatic log-in once per run. Owned by the menu scene.

#include "platform/engine/event.h"
#include "platform/engine/handle.h"
#include "ui/show_hidable.h"

namespace Engine {
class Button;
class Text;
}  // namespace Engine

namespace Menu {

class MainMenuPanel : public ShowHidable {
  public:
    // Once per run of the program: an automatic log-in was tried or the first-run choice shown.
    static bool HaveTryAutoLogIn();
    static void SetHaveTryAutoLogIn(bool value);
    // The preference "FirstTime", true until the first run has offered the log-in choice.
    static bool FirstTime();
    static void SetFirstTime(bool value);

    void SetParts(Engine::Button* logInBtn, Engine::GameObject* profileGroup, Engine::Text* nameTxt,
                  Engine::Button* connectToSocialButton);

    bool LoggedIn() const { return _loggedIn; }
    void SetLoggedIn(bool value);

    void OnClickLogIn();
    void OnClickConnectToSocial();
    void BackendManagerOnLoggedIn();

  protected:
    void OnEnable() override;
    void OnDisable() override;
    void Start() override;
    void Update() override;

  private:
    Engine::Handle<Engine::Button> _logInBtn;
    Engine::Handle<Engine::GameObject> _profileGroup;
    Engine::Handle<Engine::Text> _nameTxt;
    Engine::Handle<Engine::Button> _connectToSocialButton;
    bool _loggedIn = false;
    Engine::Subscription _loggedInSubscription;
};

}  // namespace Menu
