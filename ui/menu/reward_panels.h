#pragma once
// Builds the leaderboard, daily bonus and royalty panels over a parent object, hidden; open each
// with its Show(animate, completed). The royalty tiles are made from the ladder known when the
// panel is built, so build it after the royalty tracker exists.

#include "platform/engine/fwd.h"

namespace Menu {

class LeadersBoardPanel;
class DailyRewardPanel;
class RoyaltyBonusPanel;
class UIManager;

LeadersBoardPanel* BuildLeadersBoardPanel(Engine::GameObject& parent);
DailyRewardPanel* BuildDailyRewardPanel(Engine::GameObject& parent);
RoyaltyBonusPanel* BuildRoyaltyBonusPanel(Engine::GameObject& parent);

// Builds these three and the chip store over the menu and hands them to the menu's manager (the
// reward panels with their checks for a reward waiting), the shared interface and the chip offer.
void AddRewardAndStorePanels(Engine::GameObject& menu, UIManager& manager);

}  // namespace Menu
