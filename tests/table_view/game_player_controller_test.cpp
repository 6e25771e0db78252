/*
 * Checks which buttons the local player's action panel offers, and that pressing them changes the
 * round as expected. The first test asks the rule function alone. The fixture tests build a
 * headless table, stack the deck, and then drive the panel by pointer, by key or by calling its
 * handlers directly. A test first seats the players, then starts the round, and then ticks the
 * world, since input and card flights only advance with frames. Results are read back both from
 * the seats and the banker and from the panel and seat views.
 */
#include "table_view/game_player_controller.h"

#include <gtest/gtest.h>

#include "backend/backend_manager.h"
#include "backend/resource_manager.h"
#include "platform/engine/input.h"
#include "platform/engine/ui/button.h"
#include "platform/engine/ui/rect_transform.h"
#include "platform/engine/ui/slider.h"
#include "platform/engine/ui/text.h"
#include "sessions/game_manager.h"
#include "table/player_extensions.h"
#include "table/seat_slots.h"
#include "table/table_fixture.h"
#include "table_view/catch_tile_ui.h"
#include "table_view/player_adapter.h"
#include "table_view/player_ui.h"
#include "table_view/table_view_scene.h"

namespace {

using Tavrin::GamePlayerController;
using Tavrin::GamePlayStatus;
using Tavrin::Model::CardRank;
using Controls = GamePlayerController::Controls;
using TableTesting::C;

// Members left out of a row's expected value keep their defaults, so comparing the whole struct
// also catches a control that shows when it should not. The rows sit on both sides of the limits:
// a player may stand from 16 but not on 15, and may draw up to 20 but not on 21. The banker never
// gets Stand in these rows; it gets the catch controls at 18 and 21 but not at 14.
TEST(GamePlayerControllerRules, ShowsOnlyWhatTheRulesAllow) {
    struct Case {
        bool banker;
        GamePlayStatus status;
        int points;
        Controls expected;
    };
    const Case cases[] = {
        {false, GamePlayStatus::Betting, 0, {.betGroup = true}},
        {true, GamePlayStatus::Betting, 0, {}},
        {false, GamePlayStatus::TurnStarted, 15, {.draw = true}},
        {false, GamePlayStatus::TurnStarted, 16, {.stand = true, .draw = true}},
        {false, GamePlayStatus::TurnStarted, 20, {.stand = true, .draw = true}},
        {false, GamePlayStatus::TurnStarted, 21, {.stand = true}},
        {true, GamePlayStatus::TurnStarted, 14, {.draw = true}},
        {true, GamePlayStatus::TurnStarted, 18, {.draw = true, .catchAll = true, .catchTiles = true}},
        {true, GamePlayStatus::TurnStarted, 21, {.catchAll = true, .catchTiles = true}},
    };
    for (const Case& c : cases) {
        const Controls got = GamePlayerController::ControlsFor(c.banker, c.status, c.points);
        EXPECT_EQ(got, c.expected) << "banker " << c.banker << " status " << static_cast<int>(c.status)
                                   << " points " << c.points;
    }
}

// A table with the drawn view (headless) and the human's action panel on the local seat.
class HumanControllerTest : public TableTesting::TableFixture {
  protected:
    // The order matters: the room list is read from ResourceManager right after that component is
    // added, and the panel is looked up only once Decorate has run on the world. The options stay
    // empty here, while the scene tests ask for autoPlay, because these tests must make the local
    // seat's moves themselves.
    HumanControllerTest() {
        world.CreateObject("ResourceManager")->AddComponent<ResourceManager>();
        Tavrin::LoadGameData data;
        data.RoomInfoId = ResourceManager::RoomInfos().front().Id();
        Tavrin::GameManager::SetLoadGameData(data);
        world.CreateObject("SeatSlots")->AddComponent<Tavrin::SeatSlots>();
        Tavrin::TableViewScene::Decorate(world, {});
        panel = GamePlayerController::Instance(world);
    }

    // The id doubles as the index, and the seat is always linked to slot 0, so tests that look for
    // the local seat's view ask SeatSlots for slot 0. The name "You" belongs to the seat; what its
    // view shows may differ, as the name test below checks.
    Tavrin::Player* AddLocalSeat(int id, int balance) {
        auto* seat = rooms->Instantiate("Player")->GetComponent<Tavrin::Player>();
        seat->SetId(id);
        seat->SetIndex(id);
        seat->SetPlayerName("You");
        seat->SetStatus(Tavrin::PlayerStatus::Available);
        Tavrin::PlayerExtensions::SetAsLocalPlayer(*seat);
        seat->SetPlayerBalance(balance);
        Link(seat, 0);
        return seat;
    }

    // Joins a seat to the view of one slot. The catch test calls it for its second seat as well,
    // with slot 1, since slot 0 is taken by the local seat.
    void Link(Tavrin::Player* seat, int slot) {
        seat->SetPlayerAdapter(Tavrin::SeatSlots::Instance(world)->View(slot));
    }

    // Presses and releases the pointer on a control, a frame each, as a player's click.
    void Click(Engine::Component* control) {
        // A fatal assertion leaves only this helper, not the test that called it. A null control
        // is therefore reported as a failure, and the test carries on without the click.
        ASSERT_NE(control, nullptr);
        const Engine::Rect r = Engine::RectTransform::Of(control->GetGameObject())->WorldRect();
        const float x = r.x + r.w / 2, y = r.y + r.h / 2;
        // Both events land on the middle of the control's world rectangle. Each gets a frame of
        // its own, so that the press is seen before the release arrives.
        world.GetInput().PressPointer(x, y);
        world.Tick(1.0 / 60);
        world.GetInput().ReleasePointer(x, y);
        world.Tick(1.0 / 60);
    }

    // Searches the action panel depth first, the parent before its children, and takes the first
    // object with the name. The result is null when there is no panel, no such object, or no T on
    // the object found, so callers that read through it rely on the name being right.
    template <class T>
    T* Part(const std::string& name) {
        Engine::GameObject* root = world.Find("ActionPanel");
        // The lambda calls itself through this variable, so it needs a declared type; auto could
        // not be used inside its own initialiser.
        std::function<Engine::GameObject*(Engine::GameObject*)> find =
            [&](Engine::GameObject* o) -> Engine::GameObject* {
            if (o->Name() == name)
                return o;
            for (auto* child : o->Children())
                if (auto* found = find(child))
                    return found;
            return nullptr;
        };
        Engine::GameObject* object = root ? find(root) : nullptr;
        return object ? object->GetComponent<T>() : nullptr;
    }

    // A control under a hidden parent counts as not shown, and so does one that does not exist. A
    // check that something is not shown therefore also passes when the name is misspelt.
    bool Shown(const std::string& name) {
        auto* control = Part<Engine::Component>(name);
        return control && control->GetGameObject().ActiveInHierarchy();
    }

    GamePlayerController* panel = nullptr;
};

// The banker has to match each bet, so its 2500 caps the slider although the player owns 5000.
TEST_F(HumanControllerTest, TheBetButtonBetsTheSliderAmountOnceInWholeMinimumBets) {
    auto* bankerSeat = AddSeat(1, 2500);
    auto* me = AddLocalSeat(0, 5000);
    ASSERT_EQ(me->Controller(), panel);
    StartRound(bankerSeat, {me}, {});

    ASSERT_TRUE(panel->Active());
    EXPECT_TRUE(Shown("BetButton"));
    EXPECT_FALSE(Shown("DrawButton"));
    auto* slider = Part<Engine::Slider>("BetSlider");
    ASSERT_NE(slider, nullptr);
    EXPECT_EQ(slider->MinValue(), 100);
    EXPECT_EQ(slider->MaxValue(), 2500) << "what the banker can match, below the own balance";
    EXPECT_EQ(Part<Engine::Text>("BetTxt")->text, "100$");

    // The slider runs freely but the bet is cut down to whole hundreds: 349.7 gives 300, not 350
    // and not the nearest value.
    slider->SetValue(349.7f);
    EXPECT_EQ(panel->CurrentBet(), 300);
    EXPECT_EQ(Part<Engine::Text>("BetTxt")->text, "300$");

    Click(Part<Engine::Button>("BetButton"));
    // The stake leaves both balances at once: 5000 - 300 = 4700 for the player, 2500 - 300 = 2200
    // for the banker.
    EXPECT_EQ(me->BetAmount(), 300);
    EXPECT_EQ(me->PlayerBalance(), 4700);
    EXPECT_EQ(bankerSeat->PlayerBalance(), 2200);
    EXPECT_FALSE(panel->Active());
    EXPECT_FALSE(Shown("BetButton"));

    // A second press, and a direct call of the handler, take nothing more.
    Click(Part<Engine::Button>("BetButton"));
    // The click tests the hidden button, the direct call tests the handler's own guard, which
    // input cannot reach any more. The banker's total and its single entry show that no second bet
    // was recorded.
    panel->OnClickBet();
    EXPECT_EQ(me->PlayerBalance(), 4700);
    EXPECT_EQ(banker->TotalCurrentBet(), 300);
    EXPECT_EQ(banker->CurrentPlayerAndBets().Entries().size(), 1u);
}

TEST_F(HumanControllerTest, DrawAndStandFollowThePointsOfTheTurn) {
    auto* bankerSeat = AddSeat(1, 5000);
    auto* me = AddLocalSeat(0, 5000);
    // First pass: me 10, banker 9; second pass: me 5, banker 9; then my draw: 2.
    StartRound(bankerSeat, {me},
               {C(CardRank::Ten), C(CardRank::Nine), C(CardRank::Five), C(CardRank::Nine), C(CardRank::Two)});
    // The slider is left alone, so this places the lowest bet.
    Click(Part<Engine::Button>("BetButton"));
    RunToFirstTurn(2);
    ASSERT_TRUE(panel->Active());
    ASSERT_EQ(me->Points(), 15);
    EXPECT_TRUE(Shown("DrawButton"));
    EXPECT_FALSE(Shown("StandButton")) << "no standing on 15";

    Click(Part<Engine::Button>("DrawButton"));
    // Ten, five and two make 17. The card counts as soon as the click is handled, without waiting
    // for its flight to end.
    ASSERT_EQ(me->Points(), 17);
    EXPECT_TRUE(Shown("StandButton")) << "the new card refreshes the panel";
    EXPECT_TRUE(Shown("DrawButton"));

    Click(Part<Engine::Button>("StandButton"));
    EXPECT_EQ(me->RoundStatus(), Tavrin::PlayerRoundStatus::Standing);
    EXPECT_FALSE(panel->Active());
    // Both handlers are called past the hidden buttons. The hand keeps its two dealt cards and the
    // one drawn.
    panel->OnClickStand();
    panel->OnClickDraw();
    EXPECT_EQ(me->Cards().size(), 3u) << "no card after the turn";
}

// A fast double click must not draw a second card unseen: clicks while the card flies in are
// dropped, and the next Draw after it landed draws again.
TEST_F(HumanControllerTest, ASecondDrawWaitsUntilTheFirstCardHasLanded) {
    auto* bankerSeat = AddSeat(1, 5000);
    auto* me = AddLocalSeat(0, 5000);
    // First pass: me 10, banker 9; second pass: me 2, banker 9; then my draws: 2, 3.
    StartRound(bankerSeat, {me},
               {C(CardRank::Ten), C(CardRank::Nine), C(CardRank::Two), C(CardRank::Nine), C(CardRank::Two),
                C(CardRank::Three)});
    Click(Part<Engine::Button>("BetButton"));
    RunToFirstTurn(2);
    // Ten and two make 12; the draws then lead to 14 and to 17. Fourteen is still below the limit
    // for standing, so the draw hint is tested apart from the Stand button.
    ASSERT_EQ(me->Points(), 12);
    EXPECT_EQ(panel->Hint(), GamePlayerController::DRAW_HINT) << "no standing below 16";

    Click(Part<Engine::Button>("DrawButton"));
    ASSERT_EQ(me->Cards().size(), 3u);
    EXPECT_FALSE(panel->DrawnCardLanded());
    // One attempt comes through the pointer and one straight to the handler, so the guard has to
    // sit in the handler and not just in the button.
    Click(Part<Engine::Button>("DrawButton"));
    panel->OnClickDraw();
    EXPECT_EQ(me->Cards().size(), 3u) << "clicks while the card flies in are dropped";
    // Half a second is enough for the card to land. A click that had been kept would have taken
    // the Three by now and made the hand four cards.
    Run(0.5);
    EXPECT_TRUE(panel->DrawnCardLanded());
    EXPECT_EQ(me->Cards().size(), 3u) << "and not queued";

    // The keys do what the buttons do.
    world.GetInput().PressKey(Engine::KeyOf(GamePlayerController::DRAW_KEY));
    // The key takes effect in this frame, so the fourth card is there before the key's release has
    // been given a frame.
    world.Tick(1.0 / 60);
    world.GetInput().ReleaseKey(Engine::KeyOf(GamePlayerController::DRAW_KEY));
    ASSERT_EQ(me->Cards().size(), 4u);
    ASSERT_EQ(me->Points(), 17);
    Run(0.5);
    EXPECT_EQ(panel->Hint(), "") << "Stand is there now";
    world.GetInput().PressKey(Engine::KeyOf(GamePlayerController::STAND_KEY));
    world.Tick(1.0 / 60);
    EXPECT_EQ(me->RoundStatus(), Tavrin::PlayerRoundStatus::Standing);
}

TEST_F(HumanControllerTest, ABettingWindowPassedWithoutABetSaysSoForAWhile) {
    auto* bankerSeat = AddSeat(1, 5000);
    auto* me = AddLocalSeat(0, 5000);
    StartRound(bankerSeat, {me}, {});
    EXPECT_EQ(panel->Hint(), "");
    // Gives the window at most 300 steps of 0.1, that is 30 seconds of game time. The assertion
    // after the loop tells a window that closed from a loop that ran out.
    for (int i = 0; i < 300 && banker->PlayStatus() == GamePlayStatus::Betting; ++i)
        Run(0.1);
    ASSERT_NE(banker->PlayStatus(), GamePlayStatus::Betting);
    EXPECT_EQ(me->BetAmount(), 0);
    EXPECT_EQ(panel->Hint(), GamePlayerController::NO_BET_HINT);
    // The hint appeared during the last step of the loop at the latest, so one full period from
    // here is bound to outlast it.
    Run(GamePlayerController::NO_BET_HINT_SECONDS);
    EXPECT_EQ(panel->Hint(), "");
}

TEST_F(HumanControllerTest, TheLocalSeatShowsThePlayersNameAndTheRunningTotal) {
    // The backend's name has to be set before the seat gets its view. It replaces only what the
    // view shows.
    world.CreateObject("BackendManager")->AddComponent<BackendManager>()->SetPlayerName("Marguerite");
    auto* bankerSeat = AddSeat(1, 5000);
    auto* me = AddLocalSeat(0, 5000);
    StartRound(bankerSeat, {me}, {C(CardRank::Ten), C(CardRank::Nine), C(CardRank::Five), C(CardRank::Nine)});
    Click(Part<Engine::Button>("BetButton"));
    RunToFirstTurn(2);
    auto* view = dynamic_cast<Tavrin::PlayerAdapter*>(Tavrin::SeatSlots::Instance(world)->View(0));
    ASSERT_NE(view, nullptr);
    auto* ui = view->GetGameObject().GetComponent<Tavrin::PlayerUI>();
    ASSERT_NE(ui, nullptr);
    EXPECT_EQ(me->PlayerName(), "You") << "the seat keeps its own name";
    EXPECT_EQ(ui->ShownName(), "Marguerite");
    Engine::GameObject* root = &ui->GetGameObject();
    auto* total = root->FindChild("HandTotal");
    ASSERT_NE(total, nullptr);
    EXPECT_TRUE(total->ActiveSelf());
    EXPECT_EQ(total->FindChild("HandTotalText")->GetComponent<Engine::Text>()->text, "Total 15");
}

TEST(PlayerUIResultToast, SaysWhatTheRoundBroughtInChips) {
    using Tavrin::BetResult;
    using Tavrin::Result;
    EXPECT_EQ(Tavrin::PlayerUI::ResultToast(BetResult{Result::Win, 300}, 300), "You won 300");
    // The result of a lost bet carries 0, so the number in the text has to come from the second
    // argument, the stake.
    EXPECT_EQ(Tavrin::PlayerUI::ResultToast(BetResult{Result::Lost, 0}, 300), "You lost 300");
    EXPECT_EQ(Tavrin::PlayerUI::ResultToast(BetResult{Result::Push, 300}, 300), "Push: your bet back");
}

// The local seat is the banker here. The other player stands on 10 + 7 = 17 and the banker holds
// 10 + 8 = 18, so catching wins the bet.
TEST_F(HumanControllerTest, TheBankerCatchesAStandingPlayerWithItsTile) {
    auto* me = AddLocalSeat(0, 5000);
    auto* other = AddSeat(1, 5000);
    Link(other, 1);
    // First pass: other 10, me 10; second pass: other 7, me 8.
    StartRound(me, {other}, {C(CardRank::Ten), C(CardRank::Ten), C(CardRank::Seven), C(CardRank::Eight)});
    EXPECT_FALSE(panel->Active()) << "the banker does not bet";
    other->Bet(100);
    RunToFirstTurn(2);
    ASSERT_EQ(banker->TurnPlayer(), other);
    other->Stand();
    Run(0.5);
    ASSERT_TRUE(panel->Active());
    ASSERT_EQ(me->Points(), 18);
    EXPECT_TRUE(Shown("DrawButton"));
    EXPECT_TRUE(Shown("CatchAllButton"));
    EXPECT_FALSE(Shown("StandButton"));
    // One opponent fills only the first tile; the second stays inactive.
    Tavrin::CatchTileUI* tile = panel->CatchTiles().front();
    ASSERT_TRUE(tile->Active());
    EXPECT_EQ(tile->Player(), other);
    EXPECT_FALSE(panel->CatchTiles()[1]->Active());

    Click(tile);
    EXPECT_EQ(other->RoundStatus(), Tavrin::PlayerRoundStatus::Resulted);
    ASSERT_TRUE(other->BetResult());
    EXPECT_EQ(other->BetResult()->result, Tavrin::Result::Lost);
    EXPECT_FALSE(tile->Active());
    // Matching the bet took the banker from 5000 to 4900, and winning returns both stakes: 4900 +
    // 200 = 5100.
    EXPECT_EQ(me->PlayerBalance(), 5100);
    // The tile is hidden by now, so both catch handlers are called directly to show that each
    // skips a player who already has a result.
    panel->OnCatchTileClicked(*tile);
    panel->OnClickCatchAll();
    EXPECT_EQ(me->PlayerBalance(), 5100) << "a settled player is not caught twice";

    // The banker matched the 100 while bets were taken; the round brought it 100, not the 200
    // that came back to its balance.
    Run(3);
    auto* view = dynamic_cast<Tavrin::PlayerAdapter*>(Tavrin::SeatSlots::Instance(world)->View(0));
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->GetGameObject().GetComponent<Tavrin::PlayerUI>()->ToastText(), "You won 100");
}

}  // namespace
