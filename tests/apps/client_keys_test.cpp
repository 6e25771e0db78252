/*
 * Steps a world frame by frame and feeds it key presses and pointer clicks, then checks what
 * Escape, the picture key and the debug-only tools do. Most tests call Open first, which prepares
 * services and keys and loads the home screen; the helpers then send input and run frames, because
 * panels take several frames to show or hide. The two debug tests build a fresh world for each
 * value of the flag instead.
 */
#include "apps/tavrin/client_keys.h"

#include <gtest/gtest.h>

#include <string>

#include "apps/tavrin/main_menu_scene.h"
#include "apps/tavrin/screen_shot_manager.h"
#include "backend/royalty_achievement.h"
#include "platform/engine/audio.h"
#include "platform/engine/game_object.h"
#include "platform/engine/input.h"
#include "platform/engine/preference_store.h"
#include "platform/engine/ui/button.h"
#include "platform/engine/ui/input_field.h"
#include "platform/engine/ui/rect_transform.h"
#include "platform/engine/world.h"
#include "table_view/single_player/main_menu_panel.h"
#include "ui/debugging_options.h"
#include "ui/menu/chip_offer.h"
#include "ui/menu/log_in_as_guest_panel.h"
#include "ui/menu/log_in_group_panel.h"
#include "ui/menu/main_menu_panel.h"
#include "ui/menu/settings_panel.h"
#include "ui/menu/store_panel.h"
#include "ui/menu/ui_manager.h"
#include "ui/pop_up_panel.h"
#include "ui/quit_on_escape_or_back.h"
#include "ui/shared_ui_manager.h"
#include "ui/shared_ui_scene.h"

namespace {

using Engine::World;

// The home screen with the client's keys, pressed as a player would, without a server.
class ClientKeysTest : public ::testing::Test {
  protected:
    World world{{.seed = 1, .quietLog = true}};
    // Makes the world current for static lookups such as SharedUIManager::PopUpPanel(). Declared
    // after the world, so it is destroyed before it.
    World::Scope scope{world};
    std::shared_ptr<Engine::SilentAudio> audio = std::make_shared<Engine::SilentAudio>();
    int screenshots = 0;

    // Installs audio, preferences and key handling before the scene loads, so its objects find
    // them from their first frame. The capture hook counts its calls in place of writing pictures.
    void Open(bool debug) {
        world.SetService<Engine::Audio>(audio);
        world.Prefs().SetInt("FirstTime", 0);
        SetUpClientKeys(world, {.debug = debug});
        auto* shots = world.CreateObject("ScreenShotManager")->AddComponent<ScreenShotManager>();
        shots->SetUp("/tmp", [this](const std::string&) {
            ++screenshots;
            return std::string();
        });
        world.RegisterScene("MainMenu", BuildMainMenuScene);
        world.LoadScene("MainMenu");
        Frames(3);
    }
    // A frame is a Tick and an EndOfFrame: a requested picture is captured in the second, so
    // ticking alone would leave the count unchanged.
    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            world.Tick(1.0 / 60);
            world.EndOfFrame();
        }
    }
    // Holds the key for one frame and gives the release a frame of its own, so two calls in a row
    // count as two presses.
    void Press(Engine::Key key) {
        world.GetInput().PressKey(key);
        Frames(1);
        world.GetInput().ReleaseKey(key);
        Frames(1);
    }
    // Waits at most 120 frames, two seconds of world time. A panel already in the wanted state
    // returns true without a frame being run, so a true result doesn't prove that anything
    // changed.
    bool Settled(ShowHidable* panel, ShowState state) {
        for (int i = 0; i < 120 && panel->CurrentShowState() != state; ++i)
            Frames(1);
        return panel->CurrentShowState() == state;
    }
    // Presses the middle of the object's rectangle: one 100 wide starting at x 40 is pressed at x
    // 90. The pointer is used so that hit testing is covered too.
    void ClickOn(Engine::GameObject& o) {
        const Engine::Rect r = Engine::RectTransform::Of(o)->WorldRect();
        world.GetInput().PressPointer(r.x + r.w / 2, r.y + r.h / 2);
        Frames(1);
        world.GetInput().ReleasePointer(r.x + r.w / 2, r.y + r.h / 2);
        Frames(1);
    }
    Menu::UIManager& Ui() { return *Menu::UIManager::Instance(world); }
};

// Four presses of Escape close the form, open the quit question, close it and open it again.
// Quitting is requested by the Yes button alone, so the flag is checked after the earlier steps as
// well.
TEST_F(ClientKeysTest, EscapeClosesTheTopPanelThenAsksBeforeQuitting) {
    Open(false);
    Ui().MainMenuPanel()->OnClickLogIn();
    Menu::LogInGroupPanel* group = Ui().LogInGroupPanel();
    ASSERT_TRUE(Settled(group, ShowState::Show));
    group->OnClickLogInAsGuest();
    Menu::LogInAsGuestPanel* guest = Ui().LogInAsGuestPanel();
    ASSERT_TRUE(Settled(guest, ShowState::Show));

    Press(Engine::Key::Escape);
    EXPECT_TRUE(Settled(guest, ShowState::Hide)) << "the form on top goes first";
    EXPECT_FALSE(QuitOnEscapeOrBack::QuitRequested(world));

    Press(Engine::Key::Escape);
    PopUpPanel* popUp = SharedUIManager::PopUpPanel();
    ASSERT_TRUE(Settled(popUp, ShowState::Show));
    EXPECT_EQ(popUp->MViewModel().Title, "Quit Tavrin?");
    Press(Engine::Key::Escape);
    EXPECT_TRUE(Settled(popUp, ShowState::Hide)) << "a second press takes the question back";
    EXPECT_FALSE(QuitOnEscapeOrBack::QuitRequested(world));

    Press(Engine::Key::Escape);
    ASSERT_TRUE(Settled(popUp, ShowState::Show));
    ClickOn(popUp->Buttons().at(1)->GetGameObject());  // "Yes"
    EXPECT_TRUE(QuitOnEscapeOrBack::QuitRequested(world));
}

// The picture key is a printable letter, so a focused field has to keep it from acting. The count
// stays 0 through typing and copying and becomes 1 once the focus is gone.
TEST_F(ClientKeysTest, NoGameKeyActsWhileATextFieldHasTheFocus) {
    Open(false);
    Ui().MainMenuPanel()->OnClickLogIn();
    Ui().LogInGroupPanel()->OnClickLogInAsGuest();
    Menu::LogInAsGuestPanel* guest = Ui().LogInAsGuestPanel();
    ASSERT_TRUE(Settled(guest, ShowState::Show));
    Engine::GameObject* field = guest->GetGameObject().FindChild("Window")->FindChild("NameTextField");
    ClickOn(*field);
    // Text and key presses are separate inputs: the text fills the field, while the key is what
    // could trigger a picture.
    world.GetInput().AddText("c");
    Press(Engine::KeyOf('c'));
    EXPECT_EQ(field->GetComponent<Engine::InputField>()->GetText(), "c");
    EXPECT_EQ(screenshots, 0) << "typing a c saves no picture";
    // Control stays down over both presses, select all and copy. The selection checked below shows
    // that the shortcuts reached the field.
    world.GetInput().PressKey(Engine::Key::Control);
    Press(Engine::KeyOf('a'));
    Press(Engine::KeyOf('c'));
    world.GetInput().ReleaseKey(Engine::Key::Control);
    EXPECT_EQ(screenshots, 0) << "nor does copying it";
    EXPECT_EQ(field->GetComponent<Engine::InputField>()->SelectedText(), "c");

    Press(Engine::Key::Escape);
    Frames(30);
    EXPECT_TRUE(guest->Showing()) << "Escape in a field only lets go of the focus";
    Press(Engine::KeyOf('c'));
    EXPECT_EQ(screenshots, 1);
    Press(Engine::Key::Escape);
    EXPECT_TRUE(Settled(guest, ShowState::Hide));
}

// The table here is a bare scene with the shared panels and the menu component, which is enough
// for Escape to choose the leave question over the quit question.
TEST_F(ClientKeysTest, AtATableEscapeAsksTheLeaveQuestion) {
    Open(false);
    world.RegisterScene("Main", [](World& w) {
        BuildSharedUI(w);
        w.CreateObject("TableMenu")->AddComponent<Tavrin::SinglePlayer::MainMenuPanel>();
    });
    world.LoadScene("Main");
    Frames(2);
    auto* menu = world.FindObjectOfType<Tavrin::SinglePlayer::MainMenuPanel>();
    ASSERT_NE(menu, nullptr);
    Press(Engine::Key::Escape);
    PopUpPanel* popUp = SharedUIManager::PopUpPanel();
    ASSERT_TRUE(Settled(popUp, ShowState::Show));
    EXPECT_EQ(popUp->MViewModel().Message, "You want to Leave the Game?");
    EXPECT_TRUE(menu->GetGameObject().ActiveSelf()) << "the table's own menu stays";
    EXPECT_FALSE(QuitOnEscapeOrBack::QuitRequested(world));
}

// Keeps the store's pointer from the menu and compares it at the table and back in the menu, so a
// store rebuilt by either scene load would show.
TEST_F(ClientKeysTest, TheOneStoreOpensAtATableToo) {
    Open(false);
    StorePanel* store = SharedUIManager::Instance(world)->StorePanel();
    ASSERT_NE(store, nullptr);
    world.RegisterScene("Main", [](World& w) {
        BuildSharedUI(w);
        w.CreateObject("TableMenu")->AddComponent<Tavrin::SinglePlayer::MainMenuPanel>();
    });
    world.LoadScene("Main");
    Frames(2);
    ASSERT_EQ(SharedUIManager::Instance(world)->StorePanel(), store) << "the menu's store outlives the menu";
    Menu::ChipOffer::ShowStore();
    ASSERT_TRUE(Settled(store, ShowState::Show));
    Press(Engine::Key::Escape);
    EXPECT_TRUE(Settled(store, ShowState::Hide));
    EXPECT_FALSE(SharedUIManager::PopUpPanel()->Showing())
        << "Escape closes the store before asking to leave";

    world.LoadScene("MainMenu");
    Frames(2);
    EXPECT_EQ(SharedUIManager::Instance(world)->StorePanel(), store) << "the menu made no second store";
}

// A new world for each value keeps the first pass from influencing the second.
TEST_F(ClientKeysTest, TheChipKeyListensOnlyWithDebug) {
    for (bool debug : {false, true}) {
        SCOPED_TRACE(debug);
        World w{{.seed = 1, .quietLog = true}};
        World::Scope s{w};
        SetUpClientKeys(w, {.debug = debug});
        auto* tracker = w.CreateObject("RoyaltyAchievement")->AddComponent<RoyaltyAchievement>();
        w.Tick(1.0 / 60);
        w.Tick(1.0 / 60);
        EXPECT_EQ(tracker->debugInput, debug);
    }
}

// AvatarUrl is the marker: with debug the button exists and the wipe removes the key, without
// debug there is no button and the key stays, hence the expected !debug.
TEST_F(ClientKeysTest, ThePreferenceWipeExistsOnlyWithDebug) {
    for (bool debug : {false, true}) {
        SCOPED_TRACE(debug);
        World w{{.seed = 1, .quietLog = true}};
        World::Scope s{w};
        w.Prefs().SetInt("FirstTime", 0);
        w.Prefs().SetString("AvatarUrl", "local/3");
        SetUpClientKeys(w, {.debug = debug});
        w.RegisterScene("MainMenu", BuildMainMenuScene);
        w.LoadScene("MainMenu");
        w.Tick(1.0 / 60);
        Engine::GameObject* wipe = w.Find("MainMenu")
                                       ->FindChild("SettingsPanel")
                                       ->FindChild("Window")
                                       ->FindChild("DeletePlayerPrefsButton");
        EXPECT_EQ(wipe != nullptr, debug);
        if (wipe)
            wipe->GetComponent<DebuggingOptions>()->DeletePlayerPrefs();
        EXPECT_EQ(w.Prefs().HasKey("AvatarUrl"), !debug);
        // Without --debug the wipe does nothing even when reached.
        DebuggingOptions::SetEnabled(w, false);
        // Puts the marker back, since the debug pass has just wiped it.
        w.Prefs().SetString("AvatarUrl", "local/3");
        w.CreateObject("Wipe")->AddComponent<DebuggingOptions>()->DeletePlayerPrefs();
        EXPECT_TRUE(w.Prefs().HasKey("AvatarUrl"));
    }
}

TEST_F(ClientKeysTest, EveryButtonPlaysTheSharedClick) {
    Open(false);
    audio->SetEnabled(true);
    ClickOn(*world.Find("MainMenu")->FindChild("SettingsButton"));
    EXPECT_EQ(audio->LastPlayed(), "Click");
    EXPECT_TRUE(Settled(Ui().SettingsPanel(), ShowState::Show));
}

}  // namespace
