#pragma once
// A table on a stepped clock with the offline room service: a round engine and seats made
// through the room service, each with a scripted controller that only records what it was told.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/engine/game_object.h"
#include "platform/engine/world.h"
#include "platform/rooms/offline_rooms.h"
#include "rules/card.h"
#include "sessions/table_scene.h"
#include "table/banker.h"
#include "table/player.h"
#include "table/player_controller.h"

namespace TableTesting {

using Tavrin::Model::Card;
using Tavrin::Model::CardRank;
using Tavrin::Model::CardSuit;

inline Card C(CardRank rank, CardSuit suit = CardSuit::Spades) {
    return Card(suit, rank);
}

// Records activations; the test acts for the seat.
class ScriptedController : public Tavrin::PlayerController {
  public:
    void SetActive(bool active) override {
        if (active && !Active())
            ++activations;
        PlayerController::SetActive(active);
    }
    int activations = 0;
};

class TableFixture : public ::testing::Test {
  protected:
    TableFixture() {
        world.GetLog().KeepHistory(400);
        rooms = std::make_shared<Rooms::OfflineRooms>(world);
        world.SetService<Rooms::RoomService>(rooms);
        Tavrin::TableScene::RegisterPlayerTemplate(world);
        banker = world.CreateObject("Banker")->AddComponent<Tavrin::Banker>();
        banker->SetMinBet(100);
        banker->SetTurnTimes(15, 20);
        completed = banker->GameCompleted.Subscribe([this] { ++completions; });
    }

    Tavrin::Player* AddSeat(int id, int balance) {
        Engine::GameObject* object = rooms->Instantiate("Player");
        auto* seat = object->GetComponent<Tavrin::Player>();
        seat->SetId(id);
        seat->SetIndex(id);
        seat->SetPlayerName("Seat " + std::to_string(id));
        seat->SetPlayerBalance(balance);
        seat->SetStatus(Tavrin::PlayerStatus::Available);
        auto* controller = object->AddComponent<ScriptedController>();
        seat->SetController(controller);
        controllers.push_back(controller);
        return seat;
    }

    ScriptedController* ControllerOf(Tavrin::Player* seat) {
        return static_cast<ScriptedController*>(seat->Controller());
    }

    void Run(double seconds) { world.FastForward(seconds, 0.01); }

    // Starts a round with these cards on top of the deck and runs it to the open betting window.
    void StartRound(Tavrin::Player* bankerSeat, std::vector<Tavrin::Player*> others, std::vector<Card> deck) {
        banker->SetNextDeck(std::move(deck));
        ASSERT_TRUE(banker->StartGame(bankerSeat, others));
        Run(1.05);
        ASSERT_EQ(banker->PlayStatus(), Tavrin::GamePlayStatus::Betting);
    }

    // After the window closed early: the pause, the card split pause and the dealing passes.
    void RunToFirstTurn(int seats) { Run(2.0 + 0.5 * 2 * seats + 0.3); }

    long long Total(const std::vector<Tavrin::Player*>& seats) const {
        long long sum = 0;
        for (auto* seat : seats)
            sum += seat->PlayerBalance();
        return sum;
    }

    Engine::World world{{.seed = 11, .quietLog = true}};
    Engine::World::Scope scope{world};
    std::shared_ptr<Rooms::OfflineRooms> rooms;
    Tavrin::Banker* banker = nullptr;
    std::vector<ScriptedController*> controllers;
    Engine::Subscription completed;
    int completions = 0;
};

}  // namespace TableTesting
