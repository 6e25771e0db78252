#pragma once
// The menu scene's manager: holds the home screen and every panel of the menu so that one panel
// can open another, and, after each log-in, opens the daily reward and royalty panels when they
// have something to give. The reward, leaderboard and store panels are built elsewhere: they
// fill their slot and the check that says whether they have something waiting. Lives as long as
// the menu scene.

#include <functional>

#include "platform/engine/event.h"
#include "platform/engine/handle.h"
#include "platform/engine/singleton_in_scene.h"

class ShowHidable;
class SettingsPanel;
class RoomSelectionPanel;
class AvatarSelectionPanel;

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
        ::RoomSelectionPanel* roomSelectionPanel = nullptr;
        ::AvatarSelectionPanel* avatarSelectionPanel = nullptr;
        ::SettingsPanel* settingsPanel = nullptr;
    };
    void SetPanels(const Panels& panels);

    // A panel built outside the menu's own folder, and the check of whether it has a reward
    // waiting (none: never).
    struct RewardSlot {
        ShowHidable* panel = nullptr;
        std::function<bool()> hasReward;
    };
    void SetLeadersBoardPanel(ShowHidable* panel);
    void SetDailyRewardPanel(RewardSlot slot);
    void SetRoyaltyBonusPanel(RewardSlot slot);
    // The friends panel, built by the social features over the menu; none without them.
    void SetFriendsPanel(ShowHidable* panel);

    Menu::MainMenuPanel* MainMenuPanel() const { return _mainMenuPanel.Get(); }
    Menu::LogInEmailPanel* LogInEmailPanel() const { return _logInEmailPanel.Get(); }
    Menu::LogInAsGuestPanel* LogInAsGuestPanel() const { return _logInAsGuestPanel.Get(); }
    Menu::RegisterPanel* RegisterPanel() const { return _registerPanel.Get(); }
    Menu::LogInGroupPanel* LogInGroupPanel() const { return _logInGroupPanel.Get(); }
    Menu::SocialSignInPanel* SocialSignInPanel() const { return _socialSignInPanel.Get(); }
    ::RoomSelectionPanel* RoomSelectionPanel() const { return _roomSelectionPanel.Get(); }
    ::AvatarSelectionPanel* AvatarSelectionPanel() const { return _avatarSelectionPanel.Get(); }
    ::SettingsPanel* SettingsPanel() const { return _settingsPanel.Get(); }
    ShowHidable* LeadersBoardPanel() const { return _leadersBoardPanel.Get(); }
    ShowHidable* RoyaltyBonusPanel() const { return _royaltyBonusPanel.Get(); }
    ShowHidable* FriendsPanel() const { return _friendsPanel.Get(); }
    // There is no read property for the daily reward panel; the home screen offers it to a
    // player out of chips.
    ShowHidable* DailyRewardPanelForOffer() const { return _dailyRewardPanel.Get(); }
    bool DailyRewardWaiting() const;
    bool RoyaltyRewardWaiting() const;

    void BackendManagerOnLoggedIn();

  protected:
    void OnEnable() override;
    void OnDisable() override;

  private:
    Engine::Handle<Menu::MainMenuPanel> _mainMenuPanel;
    Engine::Handle<Menu::LogInEmailPanel> _logInEmailPanel;
    Engine::Handle<Menu::LogInAsGuestPanel> _logInAsGuestPanel;
    Engine::Handle<Menu::RegisterPanel> _registerPanel;
    Engine::Handle<Menu::LogInGroupPanel> _logInGroupPanel;
    Engine::Handle<Menu::SocialSignInPanel> _socialSignInPanel;
    Engine::Handle<::RoomSelectionPanel> _roomSelectionPanel;
    Engine::Handle<::AvatarSelectionPanel> _avatarSelectionPanel;
    Engine::Handle<::SettingsPanel> _settingsPanel;
    Engine::Handle<ShowHidable> _leadersBoardPanel;
    Engine::Handle<ShowHidable> _dailyRewardPanel;
    Engine::Handle<ShowHidable> _royaltyBonusPanel;
    Engine::Handle<ShowHidable> _friendsPanel;
    std::function<bool()> _hasDailyReward;
    std::function<bool()> _hasRoyaltyReward;
    Engine::Subscription _loggedInSubscription;
};

}  // namespace Menu
