/*
 * Builds the menu scene for an in-process client of a test server, presses its controls through
 * the pointer and checks what follows: a table opened, a store offered, a panel shown or a
 * preference stored. OpenMenu must run before the other helpers, since it creates the client they
 * work on. It also puts counting callbacks in place of the table scene and the store, so the tests
 * only compare two counters. Each test then opens its own Scope on the client's world, because the
 * one inside OpenMenu ends with that call.
 */
#include <gtest/gtest.h>

#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "apps/tavrin/main_menu_scene.h"
#include "backend/backend_manager.h"
#include "backend/resource_manager.h"
#include "backend/settings.h"
#include "platform/engine/game_object.h"
#include "platform/engine/input.h"
#include "platform/engine/preference_store.h"
#include "platform/engine/ui/button.h"
#include "platform/engine/ui/rect_transform.h"
#include "platform/engine/ui/text.h"
#include "platform/engine/ui/toggle.h"
#include "platform/engine/world.h"
#include "platform/localisation/packaged_text_source.h"
#include "sessions/game_manager.h"
#include "tests/backend/backend_fixture.h"
#include "ui/language_manager.h"
#include "ui/menu/avatar_selection_panel.h"
#include "ui/menu/avatar_tile_ui.h"
#include "ui/menu/chip_offer.h"
#include "ui/menu/log_in_group_panel.h"
#include "ui/menu/main_menu_panel.h"
#include "ui/menu/room_selection_panel.h"
#include "ui/menu/room_tile_ui.h"
#include "ui/menu/settings_panel.h"
#include "ui/menu/ui_manager.h"
#include "ui/pop_up_panel.h"
#include "ui/shared_ui_manager.h"

namespace {

using Tavrin::Testing::Adapter;
using Tavrin::Testing::TestClient;

// A panel that another part of the game builds (rewards, leaderboard), as a plain one.
class StandInPanel : public ShowHidable {};

// The menu scene of a client of the real server, clicked through as a player would.
class HomeScreenTest : public Tavrin::Testing::BackendFixture {
  protected:
    // The client of the latest OpenMenu; a second call points it at a new one, and the helpers
    // follow.
    TestClient* client = nullptr;
    // Raised when the scene named Main loads. Neither counter is reset by OpenMenu, so a test that
    // opens the menu twice carries the counts over or clears them itself.
    int tablesOpened = 0;
    int storeOpened = 0;

    struct Options {
        int coins = 100000;
        bool logIn = false;
        std::optional<std::string> roomInfos = std::nullopt;  // title data "RoomInfos" as cached
    };

    void OpenMenu(const Options& options) {
        client = &NewClient(Adapter::InProcess);
        Engine::World& world = *client->world;
        Engine::World::Scope scope(world);
        // Not a first run, so the log-in choice doesn't open by itself over the buttons under
        // test.
        world.Prefs().SetInt("FirstTime", 0);
        if (options.logIn) {
            bool done = false;
            client->manager->LogInAsGuest("Home Guest", [&done](const std::optional<BackendError>& error) {
                EXPECT_FALSE(error);
                done = true;
            });
            ASSERT_TRUE(RunUntil(*client, [&done] { return done; }));
        }
        // After the log-in, whose read of title data would overwrite it.
        if (options.roomInfos)
            world.Prefs().SetString("TitleData_RoomInfos", *options.roomInfos);
        ResourceManager::SetCoins(options.coins);
        // Claims that the automatic log-in was already tried; the menu would otherwise start one
        // of its own while loading.
        Menu::MainMenuPanel::SetHaveTryAutoLogIn(true);
        world.RegisterScene("MainMenu", BuildMainMenuScene);
        world.RegisterScene("Main", [this](Engine::World&) { ++tablesOpened; });
        // Preferences, coins and the flag have to be in place before the load, while the store
        // opener and the daily reward panel are replaced after it, once the scene has set up its
        // own.
        world.LoadScene("MainMenu");
        Settle(*client);
        // In place of the scene's store, and without the rewards a new player finds waiting.
        Menu::ChipOffer::SetStoreOpener(world, [this] { ++storeOpened; });
        // Asks for the topmost panel afresh each time, so stacked panels close from the top down;
        // the loop relies on Hide making a panel no longer closable at once.
        while (ShowHidable* panel = ShowHidable::TopmostClosable(world))
            panel->Hide(false, nullptr);
        // A bonus that is never due, so that running short of chips leads to the store unless a
        // test installs another panel.
        Ui().SetDailyRewardPanel({AddStandIn("NoDailyReward"), [] { return false; }});
    }
    Menu::UIManager& Ui() { return *Menu::UIManager::Instance(*client->world); }

    // Splits the path at slashes: the first part is looked up in the world, each later one among
    // the children of the object before it. A part that isn't found ends the walk with null.
    Engine::GameObject* Find(const std::string& path) {
        std::stringstream parts(path);
        std::string part;
        std::getline(parts, part, '/');
        Engine::GameObject* o = client->world->Find(part);
        while (o && std::getline(parts, part, '/'))
            o = o->FindChild(part);
        return o;
    }
    void ClickObject(Engine::GameObject& o) {
        const Engine::Rect r = Engine::RectTransform::Of(o)->WorldRect();
        Engine::World& world = *client->world;
        // Press and release fall in separate frames at the same point, the centre: a rect at x 100
        // with width 40 is pressed at 120.
        world.GetInput().PressPointer(r.x + r.w / 2, r.y + r.h / 2);
        world.Tick(1.0 / 60);
        world.GetInput().ReleasePointer(r.x + r.w / 2, r.y + r.h / 2);
        world.Tick(1.0 / 60);
    }
    // ASSERT_NE leaves only this helper when the path is wrong; the calling test carries on, so
    // later failures may follow from this one.
    void Click(const std::string& path) {
        Engine::GameObject* o = Find(path);
        ASSERT_NE(o, nullptr) << path;
        ClickObject(*o);
    }
    // Keeps the client running until the panel has reached the Show state; a null panel or a wait
    // that runs out gives false.
    bool Shown(ShowHidable* panel) {
        return panel && RunUntil(*client, [panel] { return panel->CurrentShowState() == ShowState::Show; });
    }
    bool Hidden(ShowHidable* panel) {
        return panel && RunUntil(*client, [panel] { return panel->CurrentShowState() == ShowState::Hide; });
    }
    StandInPanel* AddStandIn(const std::string& name) {
        Engine::GameObject* object = client->world->CreateObject(name);
        auto* panel = object->AddComponent<StandInPanel>();
        object->SetActive(false);
        return panel;
    }
    RoomTileUI* Tile(int index) { return Ui().RoomSelectionPanel()->RoomTileUis().at(index).Get(); }
};

TEST_P(HomeScreenTest, SinglePlayerSeatsOnlyAPlayerWithTheFirstTablesChips) {
    struct Case {
        int coins;
        bool seated;
    };
    // The first packaged table asks for 5000 chips.
    for (const Case c : {Case{5000, true}, Case{4999, false}, Case{0, false}}) {
        SCOPED_TRACE(c.coins);
        // Cleared for each case, as the loop reuses one fixture and would otherwise add the counts
        // up.
        tablesOpened = storeOpened = 0;
        OpenMenu({.coins = c.coins});
        Engine::World::Scope scope(*client->world);
        Click("MainMenu/SinglePlayerButton");
        Settle(*client);
        // Exactly one of the two opens: 5000 chips meet the price of 5000, 4999 miss it by one.
        EXPECT_EQ(tablesOpened, c.seated ? 1 : 0);
        EXPECT_EQ(storeOpened, c.seated ? 0 : 1);
        if (c.seated) {
            EXPECT_FALSE(Tavrin::GameManager::LoadGameData().MultiPlayer);
            EXPECT_EQ(Tavrin::GameManager::LoadGameData().RoomInfoId, "room_1");
        }
    }
}

TEST_P(HomeScreenTest, OnlineAsksForALogInThenForTheMinimumBuyIn) {
    // 3000 chips are enough for the minimum buy-in, so only the missing log-in can stand in the
    // way.
    OpenMenu({.coins = 3000});
    {
        // The block ends this scope before the second OpenMenu moves on to another client and its
        // world.
        Engine::World::Scope scope(*client->world);
        Click("MainMenu/MultiPlayerButton");
        EXPECT_TRUE(Shown(Ui().LogInGroupPanel())) << "logged out: the log-in choice";
        Click("MainMenu/LeadersboardButton");
        EXPECT_TRUE(Ui().LogInGroupPanel()->Showing());
    }

    OpenMenu({.coins = 2999, .logIn = true});
    {
        Engine::World::Scope scope(*client->world);
        Click("MainMenu/MultiPlayerButton");
        // One chip short of 3000: the store opens and the room list stays closed.
        EXPECT_EQ(storeOpened, 1);
        EXPECT_FALSE(Ui().RoomSelectionPanel()->Showing());
        // The wallet changes while the menu is open, so the second click must read the coins anew.
        ResourceManager::SetCoins(3000);
        Click("MainMenu/MultiPlayerButton");
        ASSERT_TRUE(Shown(Ui().RoomSelectionPanel()));
        EXPECT_EQ(storeOpened, 1);
        // The room selection hands the chosen kind back to the home screen, which opens it.
        Ui().RoomSelectionPanel()->RoomSelectedListener()("room_1");
        Settle(*client);
        EXPECT_EQ(tablesOpened, 1);
    }
}

TEST_P(HomeScreenTest, APlayerOutOfChipsIsOfferedTheDailyBonusWhenOneIsDue) {
    OpenMenu({.coins = 0, .logIn = true});
    Engine::World::Scope scope(*client->world);
    // Captured by reference, so setting due to false later changes the answer without installing
    // the panel again.
    bool due = true;
    StandInPanel* daily = AddStandIn("DailyRewardPanel");
    Ui().SetDailyRewardPanel({daily, [&due] { return due; }});
    Click("MainMenu/SinglePlayerButton");
    EXPECT_TRUE(Shown(daily));
    EXPECT_EQ(storeOpened, 0);
    daily->Hide(false, nullptr);
    due = false;
    Click("MainMenu/SinglePlayerButton");
    EXPECT_EQ(storeOpened, 1);
    EXPECT_FALSE(daily->Showing());
}

TEST_P(HomeScreenTest, ALogInOpensTheRewardPanelsThatHaveSomethingToGive) {
    // Logged out at first: the log-in below is the event that has to open the panel.
    OpenMenu({});
    Engine::World::Scope scope(*client->world);
    StandInPanel* daily = AddStandIn("DailyRewardPanel");
    StandInPanel* royalty = AddStandIn("RoyaltyBonusPanel");
    // Two panels with opposite answers show that each one's own question decides.
    Ui().SetDailyRewardPanel({daily, [] { return false; }});
    Ui().SetRoyaltyBonusPanel({royalty, [] { return true; }});
    bool done = false;
    client->manager->LogInAsGuest("Later", [&done](const std::optional<BackendError>&) { done = true; });
    ASSERT_TRUE(RunUntil(*client, [&done] { return done; }));
    EXPECT_TRUE(Shown(royalty));
    EXPECT_FALSE(daily->Showing());
    Click("MainMenu/BonusButton");  // already up: not a second show
    EXPECT_TRUE(royalty->Showing());
}

TEST_P(HomeScreenTest, ARoomAsksForItsChipsAndOffersTheStoreWhenShort) {
    OpenMenu({.coins = 20000, .logIn = true});
    Engine::World::Scope scope(*client->world);
    RoomSelectionPanel* rooms = Ui().RoomSelectionPanel();
    std::vector<std::string> chosen;
    // Takes the place of the home screen's listener, so a chosen room is noted here and no table
    // opens.
    rooms->SetRoomSelectedListener([&chosen](const std::string& id) { chosen.push_back(id); });
    rooms->Show(false, nullptr);
    Settle(*client);
    ASSERT_GE(rooms->RoomTileUis().size(), 3u);
    EXPECT_EQ(Tile(1)->RoomId(), "room_2");
    EXPECT_EQ(Find("MainMenu/RoomSelectionPanel/Window/RoomTile_room_2/ChipsTxt")
                  ->GetComponent<Engine::Text>()
                  ->Shown(),
              "20 K chips");

    ClickObject(Tile(1)->GetGameObject());  // exactly the 20000 it asks
    EXPECT_EQ(chosen, std::vector<std::string>{"room_2"});

    ClickObject(Tile(2)->GetGameObject());  // 50000 asked
    PopUpPanel* popUp = SharedUIManager::PopUpPanel();
    ASSERT_TRUE(Shown(popUp));
    EXPECT_EQ(popUp->MViewModel().Title, "Not Enough Chips?");
    EXPECT_EQ(popUp->MViewModel().Message, "You don't have enough chips.Do you want to Open Store?");
    ClickObject(popUp->Buttons().at(0)->GetGameObject());  // "No"
    // Waits until the pop-up is gone, or the next Shown could be satisfied by this same showing.
    ASSERT_TRUE(Hidden(popUp));
    EXPECT_EQ(storeOpened, 0);
    EXPECT_TRUE(rooms->Showing());
    EXPECT_EQ(chosen.size(), 1u);

    ClickObject(Tile(2)->GetGameObject());
    ASSERT_TRUE(Shown(popUp));
    ClickObject(popUp->Buttons().at(1)->GetGameObject());  // "Yes"
    // Checked without a wait: the store must open within the two frames of the click.
    EXPECT_EQ(storeOpened, 1);

    rooms->SetRoomSelectedListener(nullptr);
    ASSERT_TRUE(Hidden(popUp));
    ClickObject(Tile(0)->GetGameObject());  // affordable, nobody listening: nothing
    EXPECT_EQ(chosen.size(), 1u);
    EXPECT_FALSE(popUp->Showing());
}

TEST_P(HomeScreenTest, WithoutTableKindsPlayIsDisabledAndSaysSo) {
    OpenMenu({.logIn = true, .roomInfos = R"({"_roomInfos":[]})"});
    Engine::World::Scope scope(*client->world);
    // Makes sure that the cached empty list is really in force; otherwise the disabled buttons
    // below would prove nothing.
    ASSERT_TRUE(ResourceManager::RoomInfos().empty());
    auto* single = Find("MainMenu/SinglePlayerButton")->GetComponent<Engine::Button>();
    EXPECT_FALSE(single->interactable);
    EXPECT_FALSE(Find("MainMenu/MultiPlayerButton")->GetComponent<Engine::Button>()->interactable);
    // Called directly, since a button that isn't interactable wouldn't pass a click on to the
    // handler.
    Ui().MainMenuPanel()->OnClickSinglePlayer();
    ASSERT_TRUE(Shown(SharedUIManager::PopUpPanel()));
    EXPECT_EQ(SharedUIManager::PopUpPanel()->MViewModel().Title, "No Tables");
    EXPECT_EQ(tablesOpened, 0);
    Ui().RoomSelectionPanel()->Show(false, nullptr);
    EXPECT_TRUE(Find("MainMenu/RoomSelectionPanel/Window/EmptyTxt")->ActiveSelf());
}

TEST_P(HomeScreenTest, TheAvatarListIsRebuiltAtEachOpeningAndAChoiceIsKept) {
    OpenMenu({.logIn = true});
    Engine::World::Scope scope(*client->world);
    ResourceManager::SetAvatarUrl("local/2");
    Click("MainMenu/AvatarButton");
    AvatarSelectionPanel* avatars = Ui().AvatarSelectionPanel();
    ASSERT_TRUE(Shown(avatars));
    // A copy, which still names the first set of tiles after the panel has built new ones; from
    // then on it is only compared and counted.
    auto tiles = avatars->Tiles();
    ASSERT_EQ(tiles.size(), static_cast<std::size_t>(ResourceManager::AVATAR_COUNT)) << "no social picture";
    EXPECT_EQ(tiles.front()->Url(), "local/0");
    ASSERT_NE(avatars->SelectedAvatar(), nullptr);
    EXPECT_EQ(avatars->SelectedAvatar()->Url(), "local/2");

    ClickObject(tiles[5]->GetGameObject());
    EXPECT_EQ(ResourceManager::AvatarUrl(), "local/5");
    ASSERT_TRUE(Hidden(avatars));
    Settle(*client);
    ASSERT_NE(Ui().MainMenuPanel()->ProfileImageTask(), nullptr);
    EXPECT_EQ(Ui().MainMenuPanel()->ProfileImageTask()->Url(), "local/5") << "the card's picture follows";

    Click("MainMenu/AvatarButton");
    ASSERT_TRUE(Shown(avatars));
    EXPECT_NE(avatars->Tiles().front(), tiles.front()) << "fresh tiles";
    EXPECT_EQ(avatars->Tiles().size(), tiles.size());
    EXPECT_EQ(avatars->SelectedAvatar()->Url(), "local/5");

    ResourceManager::SetAvatarUrl("https://example.com/nobody.png");
    avatars->SetUp();
    EXPECT_EQ(avatars->SelectedAvatar(), nullptr) << "an address of no tile marks none";
}

TEST_P(HomeScreenTest, SettingsShowTheStoredChoiceAndKeepAChange) {
    OpenMenu({});
    Engine::World::Scope scope(*client->world);
    // Set before the panel opens: the toggle must start from the stored value, and the click then
    // turns false into true, kept as 1 in the preferences.
    Settings::SetIncludeEight(false);
    Click("MainMenu/SettingsButton");
    SettingsPanel* settings = Ui().SettingsPanel();
    ASSERT_TRUE(Shown(settings));
    Engine::Toggle* toggle = settings->IncludeEightToggle();
    EXPECT_FALSE(toggle->IsOn());
    ClickObject(toggle->GetGameObject());
    EXPECT_TRUE(Settings::IncludeEight());
    EXPECT_EQ(client->world->Prefs().GetInt("IncludeEight"), 1);
}

TEST_P(HomeScreenTest, ALanguageButtonRelabelsTheOpenPanelAndIsKept) {
    OpenMenu({});
    Engine::World& world = *client->world;
    Engine::World::Scope scope(world);
    Localisation::TextSource::Install(world, Localisation::PackagedTextSource::Make(world));
    Click("MainMenu/SettingsButton");
    ASSERT_TRUE(Shown(Ui().SettingsPanel()));
    // These texts are fetched once, before the first switch of language, so the labels must change
    // in place; rebuilding the panel would leave the pointers stale.
    auto* eights =
        Find("MainMenu/SettingsPanel/Window/IncludeEightToggle/Label")->GetComponent<Engine::Text>();
    auto* title = Find("MainMenu/SettingsPanel/Window/Title")->GetComponent<Engine::Text>();
    auto* play = Find("MainMenu/SinglePlayerButton")->GetComponentInChildren<Engine::Text>();
    EXPECT_EQ(eights->Shown(), "Include eights");
    Click("MainMenu/SettingsPanel/Window/Language1Button");
    EXPECT_EQ(eights->Shown(), "Includi gli otto");
    EXPECT_EQ(title->Shown(), "Opzioni");
    EXPECT_EQ(play->Shown(), "Gioca da solo") << "the screen behind the panel follows too";
    EXPECT_EQ(world.Prefs().GetString(LanguageManager::LANGUAGE), "Italian");
    Click("MainMenu/SettingsPanel/Window/Language2Button");
    EXPECT_EQ(title->Shown(), "\u8a2d\u5b9a");
    Click("MainMenu/SettingsPanel/Window/Language0Button");
    EXPECT_EQ(eights->Shown(), "Include eights");
    EXPECT_EQ(world.Prefs().GetString(LanguageManager::LANGUAGE), "English");
}

TEST_P(HomeScreenTest, TheCardShowsTheWalletAndANameThatFits) {
    OpenMenu({.coins = 1234567, .logIn = true});
    Engine::World::Scope scope(*client->world);
    EXPECT_EQ(Find("MainMenu/ChipsTxt")->GetComponent<Engine::Text>()->text, "1,234,567");
    ResourceManager::SetCoins(0);
    // Gives the open menu time to follow the wallet; no reload takes place.
    Settle(*client);
    EXPECT_EQ(Find("MainMenu/ChipsTxt")->GetComponent<Engine::Text>()->text, "0");
    auto* name = Find("MainMenu/ProfileGroup/NameTxt")->GetComponent<Engine::Text>();
    EXPECT_EQ(name->text, "Home Guest");
    EXPECT_TRUE(name->ellipsis && !name->wrap) << "a long name is cut with a mark, never run off the card";
}

TEST_P(HomeScreenTest, ARoomTileWhoseTableKindIsGoneHidesAndAsksNothing) {
    OpenMenu({.logIn = true});
    Engine::World::Scope scope(*client->world);
    Engine::GameObject* object = client->world->CreateObject("StaleTile");
    auto* tile = object->AddComponent<RoomTileUI>();
    // No table kind has this id, and the tile gets null for its two other parts, so its set-up has
    // to cope with both.
    tile->SetParts("room_gone", nullptr, nullptr);
    Settle(*client);
    EXPECT_FALSE(object->ActiveSelf());
    Ui().RoomSelectionPanel()->SetRoomSelectedListener([](const std::string&) { FAIL() << "no such table"; });
    // The tile is hidden by now and can't be clicked with the pointer, so the panel's handler is
    // called directly.
    Ui().RoomSelectionPanel()->TileUiOnClicked(*tile);
    EXPECT_FALSE(SharedUIManager::PopUpPanel()->Showing());
}

// OpenMenu names the in-process adapter itself, so the value here doesn't choose the menu client's
// adapter.
INSTANTIATE_TEST_SUITE_P(InProcess, HomeScreenTest, ::testing::Values(Adapter::InProcess),
                         Tavrin::Testing::AdapterName);

}  // namespace
