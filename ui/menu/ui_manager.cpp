/*
 * Keeps handles to the menu's panels and opens the reward panels on a log-in. Each reward slot
 * pairs a panel with a check, and the two Waiting methods combine them into one answer. OnEnable
 * deals with a log-in that has already happened and then subscribes for later ones, so both go
 * through BackendManagerOnLoggedIn.
 */
#include "ui/menu/ui_manager.h"

#include "backend/backend_manager.h"
#include "ui/menu/avatar_selection_panel.h"
#include "ui/menu/log_in_as_guest_panel.h"
#include "ui/menu/log_in_email_panel.h"
#include "ui/menu/log_in_group_panel.h"
#include "ui/menu/main_menu_panel.h"
#include "ui/menu/register_panel.h"
#include "ui/menu/room_selection_panel.h"
#include "ui/menu/settings_panel.h"
#include "ui/menu/social_sign_in_panel.h"
#include "ui/show_hidable.h"

namespace Menu {

// Writes all nine handles, so a field left null in the struct replaces what its slot held before.
void UIManager::SetPanels(const Panels& panels) {
    _mainMenuPanel = Engine::HandleOf(panels.mainMenuPanel);
    _logInEmailPanel = Engine::HandleOf(panels.logInEmailPanel);
    _logInAsGuestPanel = Engine::HandleOf(panels.logInAsGuestPanel);
    _registerPanel = Engine::HandleOf(panels.registerPanel);
    _logInGroupPanel = Engine::HandleOf(panels.logInGroupPanel);
    _socialSignInPanel = Engine::HandleOf(panels.socialSignInPanel);
    _roomSelectionPanel = Engine::HandleOf(panels.roomSelectionPanel);
    _avatarSelectionPanel = Engine::HandleOf(panels.avatarSelectionPanel);
    _settingsPanel = Engine::HandleOf(panels.settingsPanel);
}

void UIManager::SetLeadersBoardPanel(ShowHidable* panel) {
    _leadersBoardPanel = Engine::HandleOf(panel);
}

void UIManager::SetDailyRewardPanel(RewardSlot slot) {
    _dailyRewardPanel = Engine::HandleOf(slot.panel);
    // The panel and its check are replaced together, so a new panel is never judged by the old
    // one's check.
    _hasDailyReward = std::move(slot.hasReward);
}

void UIManager::SetRoyaltyBonusPanel(RewardSlot slot) {
    _royaltyBonusPanel = Engine::HandleOf(slot.panel);
    _hasRoyaltyReward = std::move(slot.hasReward);
}

void UIManager::SetFriendsPanel(ShowHidable* panel) {
    _friendsPanel = Engine::HandleOf(panel);
}

bool UIManager::DailyRewardWaiting() const {
    // The order matters: calling an empty std::function throws, so the check is tested before it
    // is called.
    return _dailyRewardPanel && _hasDailyReward && _hasDailyReward();
}

bool UIManager::RoyaltyRewardWaiting() const {
    return _royaltyBonusPanel && _hasRoyaltyReward && _hasRoyaltyReward();
}

void UIManager::BackendManagerOnLoggedIn() {
    // A panel already up (a log-in during the same visit) is left as it is.
    if (DailyRewardWaiting() && !_dailyRewardPanel->Showing())
        _dailyRewardPanel->Show(true, nullptr);
    // Judged apart from the daily reward, so one log-in can open both, this one second.
    if (RoyaltyRewardWaiting() && !_royaltyBonusPanel->Showing())
        _royaltyBonusPanel->Show(true, nullptr);
}

void UIManager::OnEnable() {
    // A player may be logged in before this scene's manager is enabled, and that log-in's event
    // will not come again.
    if (BackendManager* backend = BackendManager::Instance(); backend && backend->IsLogIn())
        BackendManagerOnLoggedIn();
    _loggedInSubscription =
        BackendManager::LoggedIn(GetWorld()).Subscribe([this] { BackendManagerOnLoggedIn(); });
}

void UIManager::OnDisable() {
    // Replaces the held subscription with an empty one. A log-in missed while disabled is caught
    // by the test in OnEnable.
    _loggedInSubscription = {};
}

}  // namespace Menu
