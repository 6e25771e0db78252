#pragma once
// Builds the leaderboard, daily bonus and royalty panels over a parent object, hidden; open each
// with its Show(animate, completed). The royalty tiles are made from the ladder known when the
// panel is built, so build it after the royalty tracker exists.

#include "platform/engine/fwd.h"

namespace Menu {

class LeadersBoardPanel;
class DailyRewardPanel;
class RoyaltyBonusPanel;

LeadersBoardPanel* BuildLeadersBoardPanel(Engine::GameObject& parent);
DailyRewardPanel* BuildDailyRewardPanel(Engine::GameObject& parent);
RoyaltyBonusPanel* BuildRoyaltyBonusPanel(Engine::GameObject& parent);

}  // namespace Menu
