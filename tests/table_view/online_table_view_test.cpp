/*
 * Loads the online table as a client would and checks what its HUD and seat views tell the player
 * when the connection or a seat changes. Each test first calls Open, which prepares the services,
 * registers the scenes and loads the game; everything after that moves only when the world is
 * ticked. With a relay, the rooms run inside the process and the table really connects. Drops and
 * reconnects are not provoked but reported straight to the connection handler, so the tests see
 * just its effect on the views.
 */
#include <gtest/gtest.h>

#include <memory>

#include "backend/resource_manager.h"
#include "platform/engine/audio.h"
#include "platform/engine/game_object.h"
#include "platform/engine/ui/button.h"
#include "platform/engine/ui/rect_transform.h"
#include "platform/engine/ui/text.h"
#include "platform/engine/world.h"
#include "platform/rooms/in_process_relay.h"
#include "platform/rooms/in_process_rooms.h"
#include "platform/rooms/room_network_settings.h"
#include "services/realtime_tokens.h"
#include "services/service_config.h"
#include "sessions/game_manager.h"
#include "sessions/multi_player/level_manager.h"
#include "sessions/table_scene.h"
#include "table/player.h"
#include "table_view/connection_handler.h"
#include "table_view/dropped_seat_mark.h"
#include "table_view/player_adapter.h"
#include "table_view/player_adapter_manager.h"
#include "table_view/player_ui.h"
#include "table_view/seat_photo_loader.h"
#include "table_view/table_view_scene.h"
#include "ui/pop_up_panel.h"
#include "ui/progress_panel.h"
#include "ui/shared_ui_manager.h"

namespace {

// The online table scene with its HUD, headless, for one client; with a relay when the test
// gives one, else with no room service at all.
class OnlineTableViewTest : public ::testing::Test {
  protected:
    // The services and the scenes have to be in place before LoadTheGame, since loading the table
    // makes use of them. The main menu is only a stub, enough to see that the game went there. The
    // closing tick lets the load take effect before a test looks at the scene.
    void Open(bool withRelay) {
        world.GetLog().KeepHistory(400);
        world.SetService<Engine::Audio>(std::make_shared<Engine::SilentAudio>());
        world.CreateObject("ResourceManager")->AddComponent<ResourceManager>();
        world.RegisterScene("MainMenu", [this](Engine::World&) { ++menus; });
        if (withRelay) {
            config = Tavrin::Services::ServiceConfig::ForTests();
            // Both clocks stand still, so neither the token nor the relay sees time pass, however
            // long a test runs the world.
            config.now = [] { return std::int64_t{1'000'000}; };
            tokens = std::make_unique<Tavrin::Services::RealtimeTokens>(std::string(32, 's'), config);
            Tavrin::Services::RelayConfig relayConfig;
            relayConfig.nowMs = [] { return std::int64_t{0}; };
            relay = std::make_shared<Rooms::InProcessRelay>(*tokens, relayConfig);
            Tavrin::TableScene::SetOnlineRooms(world, std::make_shared<Rooms::InProcessRooms>(world, relay));
            AuthenticationValues values;
            // The token is issued for the same name that is sent as the username.
            values.Parameters = {{"username", "pa"}, {"token", tokens->Issue("pa")}};
            world.GetOrCreate<RoomNetworkSettings>().SetAuthValues(values);
        }
        Tavrin::TableScene::Register(
            world, [](Engine::World& w) { Tavrin::TableViewScene::Decorate(w, {.autoPlay = true}); });
        Tavrin::LoadGameData data;
        data.MultiPlayer = true;
        data.RoomInfoId = ResourceManager::RoomInfos().front().Id();
        Tavrin::GameManager::LoadTheGame(data);
        world.Tick(1.0 / 60);
    }
    Tavrin::MultiPlayer::LevelManager* Level() {
        // Null when the current level manager is not the multiplayer one; the tests use the result
        // without checking, so call this only while the online table is loaded.
        return dynamic_cast<Tavrin::MultiPlayer::LevelManager*>(Tavrin::LevelManager::Instance(world));
    }
    template <class Condition>
    bool RunUntil(Condition condition, double seconds) {
        // The condition is tried before each frame, so one that already holds costs no time. At
        // the limit it gets a last try after the final frame, and that answer is returned. Two
        // seconds means about 60 frames of game time.
        for (double t = 0; t < seconds && !condition(); t += 1.0 / 30)
            world.Tick(1.0 / 30);
        return condition();
    }
    void Click(Engine::GameObject* object) {
        // Ends only this helper on null; the calling test goes on with the failure recorded.
        ASSERT_NE(object, nullptr);
        const Engine::Rect r = Engine::RectTransform::Of(*object)->WorldRect();
        world.GetInput().PressPointer(r.x + r.w / 2, r.y + r.h / 2);
        world.Tick(1.0 / 60);
        world.GetInput().ReleasePointer(r.x + r.w / 2, r.y + r.h / 2);
        world.Tick(1.0 / 60);
    }
    // The seat view showing the seat with this id.
    Engine::GameObject* ViewOf(const Tavrin::Player* seat) {
        // Compares the seat pointer itself, not its number, and steps over empty entries. Null
        // means that no view shows the seat.
        for (auto* adapter : Tavrin::PlayerAdapterManager::Instance(world)->PlayerAdapters())
            if (adapter && adapter->Player() == seat)
                return &adapter->GetGameObject();
        return nullptr;
    }

    // The fixed seed makes each run play out alike. The scope refers to the world, so it is
    // declared after it and is destroyed first.
    Engine::World world{{.seed = 21, .quietLog = true}};
    Engine::World::Scope scope{world};
    Tavrin::Services::ServiceConfig config;
    std::unique_ptr<Tavrin::Services::RealtimeTokens> tokens;
    std::shared_ptr<Rooms::InProcessRelay> relay;
    int menus = 0;
};

TEST_F(OnlineTableViewTest, ATableThatCannotBeReachedSaysNetworkErrorAndOkGoesBackToTheMenu) {
    Open(false);
    PopUpPanel* popUp = SharedUIManager::PopUpPanel();
    // Without a room service the failure surfaces by itself within two seconds; the test does
    // nothing to cause it.
    ASSERT_TRUE(RunUntil([&] { return popUp->Showing(); }, 2));
    EXPECT_EQ(popUp->MViewModel().Title, "Network Error");
    EXPECT_EQ(popUp->MViewModel().Message, "Connection Disconnected!");
    ASSERT_EQ(popUp->MViewModel().Buttons.size(), 1u);
    EXPECT_EQ(popUp->MViewModel().Buttons[0].Title, "Ok");
    // Gives the pop-up half a second of game time before its button is pressed.
    world.FastForward(0.5);
    Click(&popUp->Buttons()[0]->GetGameObject());
    world.Tick(1.0 / 60);
    EXPECT_EQ(world.ActiveScene(), "MainMenu");
}

TEST_F(OnlineTableViewTest, LeavingWhileConnectingTakesTheBusyIndicatorDown) {
    Open(true);
    ASSERT_EQ(Level()->GetConnectionState(), Tavrin::ConnectionState::Connecting);
    // The indicator belongs to the shared UI and outlives the table scene. Leaving the table does
    // not destroy it, so it has to be taken down explicitly or it would cover the menu.
    ShowHidable* busy = SharedUIManager::ProgressPanel();
    ASSERT_TRUE(busy->Showing());
    Tavrin::GameManager::LoadTheMainMenu();
    world.Tick(1.0 / 60);
    EXPECT_EQ(world.ActiveScene(), "MainMenu");
    EXPECT_FALSE(busy->Showing());
}

TEST_F(OnlineTableViewTest, TheOnlineHudShowsDroppedSeatsReconnectingAndWebPictures) {
    Open(true);
    Game::User fake;
    fake.SetId("F1");
    fake.SetName("Web Face");
    fake.SetAvatarUrl("https://pictures.invalid/face.png");
    Level()->SetFakeUsers({fake});
    // The text after the assertion is evaluated only on failure, so the log is joined together
    // just when it is needed to explain why no computer seat came.
    ASSERT_TRUE(RunUntil([&] { return !Level()->FakePlayers().empty(); }, 10)) << [&] {
        std::string lines;
        for (const auto& line : world.GetLog().History())
            lines += line + "\n";
        return lines;
    }();
    world.Tick(1.0 / 30);
    EXPECT_TRUE(world.Find("HUD")->FindChild("MultiPlayerMainMenuPanel")->ActiveSelf());

    // A picture that cannot be fetched leaves the seat's built-in one.
    Engine::GameObject* fakeView = ViewOf(Level()->FakePlayers().front());
    ASSERT_NE(fakeView, nullptr);
    auto* loader = fakeView->GetComponent<Tavrin::SeatPhotoLoader>();
    const auto builtIn = fakeView->GetComponent<Tavrin::PlayerUI>()->Photo();
    // Loaded means that the attempt has ended, not that a picture arrived: the address cannot be
    // resolved, and the photo must still equal the one noted before the wait.
    ASSERT_TRUE(RunUntil([&] { return loader->Loaded(); }, 2));
    EXPECT_EQ(loader->Url(), "https://pictures.invalid/face.png");
    EXPECT_EQ(fakeView->GetComponent<Tavrin::PlayerUI>()->Photo(), builtIn);

    auto* handler = Tavrin::ConnectionHandler::Instance(world);
    ASSERT_NE(handler, nullptr);
    Engine::GameObject* mine = ViewOf(Level()->MyPlayer());
    auto* mark = mine->GetComponent<Tavrin::DroppedSeatMark>();
    // Only the actor number is filled in, so the handler has to find the seat by its owner's
    // number. The computer seat has the same owner, which is why its mark is checked as well.
    Rooms::RoomPlayer me;
    me.ActorNumber = Level()->MyPlayer()->OwnerActorNumber();
    handler->OnPlayerDropped(me);
    world.Tick(1.0 / 30);
    EXPECT_TRUE(mark->Showing());
    EXPECT_FALSE(fakeView->GetComponent<Tavrin::DroppedSeatMark>()->Showing())
        << "a computer seat has no link of its own, though its owner's dropped";
    handler->OnPlayerResumed(me);
    world.Tick(1.0 / 30);
    EXPECT_FALSE(mark->Showing());

    handler->OnLinkStateChanged(Rooms::LinkState::Reconnecting);
    Engine::GameObject* line = world.Find("HUD")->FindChild("ReconnectingLine")->FindChild("Text");
    // The line follows the link state within the call; no frame is run in between, unlike for the
    // seat marks above.
    EXPECT_TRUE(line->ActiveSelf());
    EXPECT_EQ(line->GetComponent<Engine::Text>()->text, "Reconnecting\u2026");
    handler->OnLinkStateChanged(Rooms::LinkState::Connected);
    EXPECT_FALSE(line->ActiveSelf());

    // A computer seat that goes (it makes way for a person) leaves its view as any seat does.
    world.Destroy(&Level()->FakePlayers().front()->GetGameObject());
    world.Tick(1.0 / 30);
    EXPECT_EQ(fakeView->GetComponent<Tavrin::PlayerUI>()->PlayerStatus(), Tavrin::PlayerStatus::Disconnected);
    EXPECT_TRUE(fakeView->GetComponent<Tavrin::PlayerAdapter>()->Disconnected())
        << "its view counts down to hiding, as for a person who left";
}

}  // namespace
