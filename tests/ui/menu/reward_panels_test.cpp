/*
 * Drives the leaderboard, daily bonus and royalty panels against in-process backends and reads the
 * results from their tiles, texts and the coin balance. The base fixture supplies login and text
 * lookup; the derived one adds a device clock held in a field, a world scope that lasts the whole
 * test and a royalty tracker. Panels answer over time, so a test shows one, runs the client until
 * a condition holds or it settles, and only then checks. The collecting tests press the button
 * again while the panel hides and after it is hidden, and compare the balance with one taken
 * beforehand.
 */
#include "ui/menu/reward_panels.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>

#include "backend/backend_manager.h"
#include "backend/date_ticks.h"
#include "backend/pref_manager.h"
#include "backend/resource_manager.h"
#include "backend/royalty_achievement.h"
#include "platform/engine/game_object.h"
#include "platform/engine/ui/canvas_group.h"
#include "platform/engine/ui/text.h"
#include "platform/engine/world.h"
#include "tests/backend/backend_fixture.h"
#include "ui/menu/daily_reward_panel.h"
#include "ui/menu/leader_board_tile_ui.h"
#include "ui/menu/leaders_board_panel.h"
#include "ui/menu/royalty_bonus_panel.h"
#include "ui/menu/royalty_tile_ui.h"

namespace {

using Tavrin::Testing::Adapter;
using Tavrin::Testing::TestClient;

class RewardPanelsTest : public Tavrin::Testing::BackendFixture {
  protected:
    // Usable with or without an open scope, as it opens its own on the client's world. An ASSERT
    // that fails here leaves only this helper, not the calling test.
    void LogIn(TestClient& client, const std::string& name, int coins) {
        Engine::World::Scope scope(*client.world);
        bool done = false;
        // A refused login is reported with the player's name but still sets done, so the wait
        // below ends at once instead of running out.
        client.manager->LogInAsGuest(name, [&](const auto& error) {
            EXPECT_FALSE(error) << name;
            done = true;
        });
        ASSERT_TRUE(RunUntil(client, [&] { return done; }));
        ResourceManager::SetCoins(coins);
        ASSERT_TRUE(RunUntil(client, [&] { return !client.manager->Coins().InFlight(); }));
    }
    // Makes a new object on each call, so a test calls it once for each panel it builds.
    Engine::GameObject& Root(TestClient& client) { return *client.world->CreateObject("Menu"); }
    // The child must exist and carry a Text, because the lookup is used without a check.
    static Engine::Text* TextOf(Engine::GameObject& o, const std::string& child) {
        return o.FindChild(child)->GetComponent<Engine::Text>();
    }
    static Engine::Text* TextOf(Engine::Component& c, const std::string& child) {
        return TextOf(c.GetGameObject(), child);
    }
};

// The board is viewed as Bob, whose 500000 lies between the other two, so the player's own row has
// an ordinary row on either side.
TEST_P(RewardPanelsTest, TheLeaderboardNumbersRowsAndMarksThePlayer) {
    TestClient& ann = NewClient(Adapter::InProcess);
    TestClient& bob = NewClient(Adapter::InProcess);
    TestClient& cid = NewClient(Adapter::InProcess);
    LogIn(ann, "Ann", 900000);
    LogIn(bob, "Bob", 500000);
    LogIn(cid, "Cid", 100);

    Engine::World::Scope scope(*bob.world);
    Menu::LeadersBoardPanel* panel = Menu::BuildLeadersBoardPanel(Root(bob));
    panel->Show(false, nullptr);
    // Show returns before the rows have arrived, so the tiles may only be read after this wait.
    ASSERT_TRUE(RunUntil(bob, [&] { return panel->Tiles().size() >= 3; }));
    const auto& tiles = panel->Tiles();
    const std::string names[] = {"Ann", "Bob", "Cid"};
    for (int i = 0; i < 3; ++i) {
        Menu::LeaderBoardTileUI& row = *tiles[i].Get();
        // Tiles are indexed from 0 and ranks from 1: Bob is tile 1 and carries number 2.
        EXPECT_EQ(row.MViewModel().No, i + 1);
        EXPECT_EQ(row.MViewModel().User.Name(), names[i]);
        EXPECT_EQ(row.MViewModel().IsMine, i == 1) << names[i];
        // Entry 0 of the colour pair is for other players and entry 1 for the player's own row, so
        // only Bob's name is expected in the second colour.
        EXPECT_EQ(TextOf(row, "NameTxt")->color, row._normalAndMineNameTxtColors[i == 1 ? 1 : 0]) << names[i];
        EXPECT_EQ(row.GetGameObject().FindChild("MineEffect")->ActiveSelf(), i == 1) << names[i];
    }
    EXPECT_EQ(TextOf(*tiles[0].Get(), "CoinTxt")->text, "900000");
    EXPECT_FALSE(panel->GetGameObject().FindChild("Window")->FindChild("ErrorGroup")->ActiveSelf());

    // Opened again: loaded afresh, not appended.
    panel->Hide(false, nullptr);
    panel->Show(false, nullptr);
    ASSERT_TRUE(RunUntil(bob, [&] { return panel->Tiles().size() >= 3; }));
    // The wait above is also met by more than three rows. Settling lets the remaining work finish,
    // so rows appended to the old ones would show up as six.
    Settle(bob);
    EXPECT_EQ(panel->Tiles().size(), 3u);
}

TEST_P(RewardPanelsTest, ALeaderboardThatFailsShowsTheErrorAndALateAnswerIsDropped) {
    TestClient& guest = NewClient(Adapter::InProcess);
    Engine::World::Scope scope(*guest.world);
    Menu::LeadersBoardPanel* panel = Menu::BuildLeadersBoardPanel(Root(guest));
    panel->Show(false, nullptr);  // not logged in: the backend refuses
    Engine::GameObject* error = panel->GetGameObject().FindChild("Window")->FindChild("ErrorGroup");
    ASSERT_TRUE(RunUntil(guest, [&] { return error->ActiveSelf(); }));
    EXPECT_EQ(error->FindChild("ErrorTxt")->GetComponent<Engine::Text>()->text, "*Something went wrong");
    EXPECT_TRUE(panel->Tiles().empty());

    // With the guest logged in, the retry is no longer refused for want of a login. The empty list
    // at the end then comes from closing the panel, not from a second refusal.
    LogIn(guest, "Dee", 1000);
    panel->OnClickTryAgain();
    panel->Hide(false, nullptr);  // closed before the answer
    // Gives the late answer time to arrive. Without this the list would be empty merely because
    // nothing had come back yet.
    Settle(guest);
    EXPECT_TRUE(panel->Tiles().empty());
}

// The reward panels on a device whose clock the test sets.
class RewardCollectTest : public RewardPanelsTest {
  protected:
    // The clock source is replaced before the tracker is created, so the tracker works with the
    // test's date from its first step.
    void SetUp() override {
        RewardPanelsTest::SetUp();
        client = &NewClient(Adapter::InProcess);
        // The lambda reads the field on each call, so a test that assigns to now moves the device
        // clock.
        client->world->GetClock().SetLocalTimeSource([this] { return now; });
        scope.emplace(*client->world);
        tracker = client->world->CreateObject("RoyaltyAchievement")->AddComponent<RoyaltyAchievement>();
        Settle(*client);
    }
    void TearDown() override {
        // The scope refers to the client's world, so it is closed before the base fixture takes
        // its own things down.
        scope.reset();
        RewardPanelsTest::TearDown();
    }
    // That is 20000 whole days plus 9 hours, so nine in the morning. The time stands well away
    // from midnight, and the date cannot change in the middle of a test.
    Engine::Clock::LocalTime now{std::chrono::hours(24 * 20000 + 9)};
    TestClient* client = nullptr;
    // Optional because the scope can only be opened in SetUp, once the client exists, and must
    // stay open until TearDown.
    std::optional<Engine::World::Scope> scope;
    RoyaltyAchievement* tracker = nullptr;
};

// Covers a tap in each state of the panel: shown, hiding, hidden, and shown again with nothing
// left to collect.
TEST_P(RewardCollectTest, TheDailyBonusPaysOnceForADoubleTapAndNothingWhileHiding) {
    Menu::DailyRewardPanel* panel = Menu::BuildDailyRewardPanel(Root(*client));
    ASSERT_TRUE(Menu::DailyRewardPanel::HasPendingDailyReward());
    panel->Show(false, nullptr);
    // Read before the first tap, so a single payment gives before + Chips() while a second would
    // give before + 2 * Chips().
    const int before = ResourceManager::Coins();
    ASSERT_GT(panel->Chips(), 0);
    EXPECT_EQ(TextOf(*panel->GetGameObject().FindChild("Window"), "ChipValueTxt")->text,
              std::to_string(panel->Chips()));
    panel->Collect();
    panel->Collect();  // the second tap lands during the hide animation
    ASSERT_TRUE(RunUntil(*client, [&] { return panel->CurrentShowState() == ShowState::Hide; }));
    panel->Collect();  // and a third on the hidden panel
    EXPECT_EQ(ResourceManager::Coins(), before + panel->Chips());
    EXPECT_FALSE(Menu::DailyRewardPanel::HasPendingDailyReward());

    // Shown again on the same day: the collect button rechecks and pays nothing.
    panel->Show(false, nullptr);
    // The panel is fully open here, so being visible is not enough to be paid; the pending reward
    // decides.
    panel->Collect();
    EXPECT_EQ(ResourceManager::Coins(), before + panel->Chips());
}

TEST_P(RewardCollectTest, TheRoyaltyLadderShowsEachDayAndPaysOnce) {
    // Day 1 was completed yesterday and is not collected yet; day 2 is completed now.
    const std::int64_t today = DateTicks::Now();
    PrefManager::SetFirstDayComplete(today - DateTicks::PER_DAY);
    PrefManager::SetLastDayComplete(today - DateTicks::PER_DAY);
    // The last collection lies a day before the last completion, which is what leaves day 1 to be
    // collected.
    PrefManager::SetLastDayCollect(today - 2 * DateTicks::PER_DAY);
    // Earning these coins finishes day 2. It happens before the balance is noted further down, so
    // the 20000 plays no part in the payment check.
    ResourceManager::EarnCoins(20000);
    ASSERT_EQ(tracker->CompletedDays(), 2);

    Menu::RoyaltyBonusPanel* panel = Menu::BuildRoyaltyBonusPanel(Root(*client));
    ASSERT_EQ(panel->Tiles().size(), 7u);
    panel->Show(false, nullptr);
    Engine::GameObject* window = panel->GetGameObject().FindChild("Window");
    EXPECT_TRUE(window->FindChild("RewardGroup")->ActiveSelf());
    EXPECT_FALSE(window->FindChild("ProgressGroup")->ActiveSelf());

    struct Row {
        bool complete, today, available;
        const char* reward;
        float alpha;
    };
    // The rows stand for a finished day with its reward waiting, today's finished day whose reward
    // is not available yet, and a day still to come, which is faded to 0.7.
    const Row rows[] = {
        {true, false, true, "1 K", 1}, {true, true, false, "2 K", 1}, {false, false, false, "3 K", 0.7f}};
    for (int p = 0; p < 3; ++p) {
        Menu::RoyaltyTileUI& tile = *panel->Tiles()[p].Get();
        EXPECT_EQ(tile.MViewModel().DayComplete, rows[p].complete) << "day " << p + 1;
        EXPECT_EQ(tile.MViewModel().Today, rows[p].today) << "day " << p + 1;
        EXPECT_EQ(tile.MViewModel().RewardAvailable, rows[p].available) << "day " << p + 1;
        EXPECT_EQ(TextOf(tile, "RewardTxt")->text, rows[p].reward) << "day " << p + 1;
        EXPECT_FLOAT_EQ(tile.GetGameObject().GetComponent<Engine::CanvasGroup>()->alpha, rows[p].alpha);
        EXPECT_EQ(TextOf(tile, "DayTxt")->Shown(), "Day " + std::to_string(p + 1));
    }

    const int before = ResourceManager::Coins();
    panel->OnClickCollect();
    panel->OnClickCollect();  // during the hide animation
    ASSERT_TRUE(RunUntil(*client, [&] { return panel->CurrentShowState() == ShowState::Hide; }));
    panel->OnClickCollect();
    // Only day 1's "1 K" is paid. Day 2 is complete as well, but its 2000 is not available, so the
    // sum is 1000 and not 3000.
    EXPECT_EQ(ResourceManager::Coins(), before + 1000);
    EXPECT_FALSE(tracker->RewardAvailable());

    // Opened again: day 1 now reads "Collected" and the progress group shows.
    panel->Show(false, nullptr);
    EXPECT_EQ(TextOf(*panel->Tiles()[0].Get(), "RewardTxt")->text, "Collected");
    EXPECT_TRUE(window->FindChild("ProgressGroup")->ActiveSelf());
    EXPECT_EQ(TextOf(*window->FindChild("ProgressGroup"), "ProgressTxt")->text,
              Menu::RoyaltyBonusPanel::DayCompleteText(2))
        << "today's day is done: nothing to keep playing for";
    // With no reward available the button must do nothing: it neither throws nor changes the
    // balance.
    EXPECT_NO_THROW(panel->OnClickCollect());
    EXPECT_EQ(ResourceManager::Coins(), before + 1000);
}

TEST_P(RewardCollectTest, TheProgressLineAsksForPlayWhileTodaysDayIsOpen) {
    Menu::RoyaltyBonusPanel* panel = Menu::BuildRoyaltyBonusPanel(Root(*client));
    panel->Show(false, nullptr);
    // Makes sure that today's day is still open; otherwise the panel would show the day-complete
    // text instead.
    ASSERT_LT(tracker->CompletedDays(), tracker->ProgressDay());
    EXPECT_EQ(
        TextOf(*panel->GetGameObject().FindChild("Window")->FindChild("ProgressGroup"), "ProgressTxt")->text,
        "Keep playing to earn your reward");
}

// Both adapters run the same services; the in-process one keeps these tests fast.
INSTANTIATE_TEST_SUITE_P(InProcess, RewardPanelsTest, ::testing::Values(Adapter::InProcess),
                         Tavrin::Testing::AdapterName);
// A derived fixture does not inherit its base's instantiation, so the RewardCollectTest tests need
// this one to run.
INSTANTIATE_TEST_SUITE_P(InProcess, RewardCollectTest, ::testing::Values(Adapter::InProcess),
                         Tavrin::Testing::AdapterName);

}  // namespace
