#pragma once
// The menu scene's manager: holds the home screen and the log-in panels so that one panel can
// open another. Lives as long as the menu scene.

#include "platform/engine/event.h"
#include "platform/engine/handle.h"
#include "platform/engine/singleton_in_scene.h"

namespace Menu {

class MainMenuPanel;
class LogInEmailPanel;
class LogInAsGuestPanel;
class RegisterPanel;
class LogInGroupPanel;
class SocialSignInPanel;

class UIManager : public Engine::SingletonInScene<UIManager> {
  public:
    struct Panels {
        Menu::MainMenuPanel* mainMenuPanel = nullptr;
        Menu::LogInEmailPanel* logInEmailPanel = nullptr;
        Menu::LogInAsGuestPanel* logInAsGuestPanel = nullptr;
        Menu::RegisterPanel* registerPanel = nullptr;
        Menu::LogInGroupPanel* logInGroupPanel = nullptr;
        Menu::SocialSignInPanel* socialSignInPanel = nullptr;
    };
    void SetPanels(const Panels& panels);

    Menu::MainMenuPanel* MainMenuPanel() const { return _mainMenuPanel.Get(); }
    Menu::LogInEmailPanel* LogInEmailPanel() const { return _logInEmailPanel.Get(); }
    Menu::LogInAsGuestPanel* LogInAsGuestPanel() const { return _logInAsGuestPanel.Get(); }
    Menu::RegisterPanel* RegisterPanel() const { return _registerPanel.Get(); }
    Menu::LogInGroupPanel* LogInGroupPanel() const { return _logInGroupPanel.Get(); }
    Menu::SocialSignInPanel* SocialSignInPanel() const { return _socialSignInPanel.Get(); }

  private:
    Engine::Handle<Menu::MainMenuPanel> _mainMenuPanel;
    Engine::Handle<Menu::LogInEmailPanel> _logInEmailPanel;
    Engine::Handle<Menu::LogInAsGuestPanel> _logInAsGuestPanel;
    Engine::Handle<Menu::RegisterPanel> _registerPanel;
    Engine::Handle<Menu::LogInGroupPanel> _logInGroupPanel;
    Engine::Handle<Menu::SocialSignInPanel> _socialSignInPanel;
};

}  // namespace Menu
