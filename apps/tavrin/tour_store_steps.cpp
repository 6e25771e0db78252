/*
 * Pictures the leaderboard, the bonus panels and the chip store. The leaderboard and the store
 * wait until their data has arrived, while the royalty step writes its own sample progress before
 * it opens. Most panels are reached through TourMenu, so the menu scene must be loaded first.
 */
#include <string>

#include "apps/tavrin/tour_registry.h"
#include "backend/date_ticks.h"
#include "backend/pref_manager.h"
#include "backend/purchaser.h"
#include "backend/resource_manager.h"
#include "backend/royalty_achievement.h"
#include "platform/engine/world.h"
#include "ui/menu/leaders_board_panel.h"
#include "ui/menu/store_panel.h"
#include "ui/menu/ui_manager.h"
#include "ui/shared_ui_manager.h"
#include "ui/show_hidable.h"

void AddStoreTourSteps(TourRegistry& registry) {
    registry.Add({"LeadersBoardPanel",
                  [](TourContext& tour) {
                      tour.CloseAll();
                      ShowAtOnce(TourMenu(tour)->LeadersBoardPanel());
                  },
                  [](TourContext& tour) {
                      // One tile is enough; an empty board keeps the step waiting.
                      auto* board =
                          dynamic_cast<Menu::LeadersBoardPanel*>(TourMenu(tour)->LeadersBoardPanel());
                      return board && !board->Tiles().empty();
                  }});
    registry.Add({"DailyRewardPanel",
                  [](TourContext& tour) {
                      tour.CloseAll();
                      ShowAtOnce(TourMenu(tour)->DailyRewardPanelForOffer());
                  },
                  nullptr});
    registry.Add({"RoyaltyBonusPanel",
                  [](TourContext& tour) {
                      tour.CloseAll();
                      // Sample progress: day 1 done yesterday and not collected, day 2 done today.
                      const std::int64_t now = DateTicks::Now(tour.World());
                      // One hour in ticks. If it is Wednesday 15:00 now, both completions below
                      // fall on Tuesday 14:00 and the last collection on Monday 14:00. The
                      // collection is older than the completion, which leaves day 1 uncollected.
                      const std::int64_t hour = DateTicks::PER_DAY / 24;
                      PrefManager::SetFirstDayComplete(now - DateTicks::PER_DAY - hour);
                      PrefManager::SetLastDayComplete(now - DateTicks::PER_DAY - hour);
                      PrefManager::SetLastDayCollect(now - 2 * DateTicks::PER_DAY - hour);
                      // Follows the dates, so that these coins count towards day 2.
                      ResourceManager::EarnCoins(20000);
                      ShowAtOnce(TourMenu(tour)->RoyaltyBonusPanel());
                  },
                  nullptr});
    registry.Add({"StorePanel",
                  [](TourContext& tour) {
                      tour.CloseAll();
                      if (SharedUIManager* shared = SharedUIManager::Instance(tour.World()))
                          ShowAtOnce(shared->StorePanel());
                  },
                  [](TourContext& tour) {
                      const ResourceManager* resources = ResourceManager::Instance(tour.World());
                      // Stays null when the purchaser is of another type, and the step is then not
                      // ready.
                      const auto* purchaser =
                          resources ? dynamic_cast<const Purchaser*>(resources->Purchaser()) : nullptr;
                      return purchaser && purchaser->Initialized();
                  }});
}
