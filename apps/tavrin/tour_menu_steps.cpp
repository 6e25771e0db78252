/*
 * Pictures the home screen, first logged out with its log-in and register forms, then logged in,
 * and adds the step that enters a table. The steps share one running client and build on each
 * other: the first loads the menu scene that the rest reach through TourMenu, and the later guest
 * log-in supplies the account and the coins for the room pictures. The forms are given incomplete
 * or wrong input so that their error lines show, and a ready check waits where the answer takes
 * time.
 */
#include <string>

#include "apps/tavrin/tour_registry.h"
#include "backend/backend_manager.h"
#include "backend/resource_manager.h"
#include "platform/engine/game_object.h"
#include "platform/engine/preference_store.h"
#include "platform/engine/ui/text.h"
#include "platform/engine/world.h"
#include "sessions/game_manager.h"
#include "ui/menu/log_in_as_guest_panel.h"
#include "ui/menu/log_in_email_panel.h"
#include "ui/menu/log_in_group_panel.h"
#include "ui/menu/main_menu_panel.h"
#include "ui/menu/register_panel.h"
#include "ui/menu/room_selection_panel.h"
#include "ui/menu/room_tile_ui.h"
#include "ui/menu/settings_panel.h"
#include "ui/menu/social_sign_in_panel.h"
#include "ui/menu/ui_manager.h"
#include "ui/pop_up_panel.h"
#include "ui/progress_panel.h"
#include "ui/quit_on_escape_or_back.h"
#include "ui/shared_ui_manager.h"

namespace {

// A form's answer is in: its status line says something and the busy indicator is gone.
bool Answered(Menu::FormPanel* form) {
    // A missing indicator counts as finished, but a missing form or status line counts as no
    // answer, so the step goes on waiting.
    ProgressPanel* progress = SharedUIManager::ProgressPanel();
    return form && form->StatusTxt() && !form->StatusTxt()->text.empty() &&
           (!progress || !progress->Showing());
}

}  // namespace

void AddMenuTourSteps(TourRegistry& registry) {
    registry.Add({"MainMenuPanel_logged_out",
                  [](TourContext& tour) {
                      // Both are set before the scene loads, so the menu finds them when it
                      // starts: with the automatic log-in marked as tried, it can be pictured
                      // logged out.
                      tour.World().Prefs().SetInt("FirstTime", 0);
                      Menu::MainMenuPanel::SetHaveTryAutoLogIn(true);
                      tour.World().LoadScene("MainMenu");
                  },
                  [](TourContext& tour) { return TourMenu(tour) != nullptr; }});
    registry.Add({"LogInGroupPanel", [](TourContext& tour) { ShowAtOnce(TourMenu(tour)->LogInGroupPanel()); },
                  nullptr});
    registry.Add({"LogInAsGuestPanel",
                  [](TourContext& tour) {
                      tour.CloseAll();
                      ShowAtOnce(TourMenu(tour)->LogInAsGuestPanel());
                      TourMenu(tour)->LogInAsGuestPanel()->OnClickLogIn();  // empty: the missing-fields line
                  },
                  nullptr});
    registry.Add({"LogInEmailPanel",
                  [](TourContext& tour) {
                      tour.CloseAll();
                      ShowAtOnce(TourMenu(tour)->LogInEmailPanel());
                      // Type does nothing for a path it cannot find, so renaming one of these
                      // objects leaves its field empty and can change which error is pictured.
                      tour.Type("MainMenu/LogInEmailPanel/Window/EmailTextField", "sam@example.com");
                      tour.Type("MainMenu/LogInEmailPanel/Window/PasswordTextField", "not-the-password");
                      TourMenu(tour)->LogInEmailPanel()->OnClickLogIn();
                  },
                  [](TourContext& tour) { return Answered(TourMenu(tour)->LogInEmailPanel()); }});
    registry.Add({"RegisterPanel",
                  [](TourContext& tour) {
                      tour.CloseAll();
                      ShowAtOnce(TourMenu(tour)->RegisterPanel());
                      tour.Type("MainMenu/RegisterPanel/Window/NameTextField", "Sam");
                      // The address has no @ sign while the name and password are filled in, so
                      // the error pictured should be about the address.
                      tour.Type("MainMenu/RegisterPanel/Window/EmailTextField", "sam-at-example");
                      tour.Type("MainMenu/RegisterPanel/Window/PasswordTextField", "secret-password");
                      TourMenu(tour)->RegisterPanel()->OnClickRegister();
                  },
                  [](TourContext& tour) { return Answered(TourMenu(tour)->RegisterPanel()); }});
    registry.Add({"SocialSignInPanel",
                  [](TourContext& tour) {
                      tour.CloseAll();
                      ShowAtOnce(TourMenu(tour)->LogInGroupPanel());
                      // Opened through the group's own button, as a player would, so the ready
                      // check has to wait until the panel is fully shown.
                      TourMenu(tour)->LogInGroupPanel()->OnClickLogInWithSocial();
                  },
                  [](TourContext& tour) {
                      auto* social = TourMenu(tour)->SocialSignInPanel();
                      if (!social || social->CurrentShowState() != ShowState::Show)
                          return false;
                      // Once it asks, a wrong password: the network's refusal is pictured.
                      auto* status = tour.Find("SocialSignIn/SocialSignInPanel/Window/StatusTxt");
                      auto* line = status ? status->GetComponent<Engine::Text>() : nullptr;
                      // This check acts as well as looks. While the status line is empty it fills
                      // in the form and submits it; once the line has text, the form is left alone
                      // and only the result is judged.
                      if (line && line->text.empty()) {
                          tour.Type("SocialSignIn/SocialSignInPanel/Window/EmailTextField",
                                    "sam@social.example");
                          tour.Type("SocialSignIn/SocialSignInPanel/Window/PasswordTextField", "wrong");
                          social->OnClickSignIn();
                      }
                      // The refusal is recognised by its colour: a pure red line has no green and
                      // passes, a white one does not. The busy indicator must be gone too.
                      return line && line->color.g == 0 && !SharedUIManager::ProgressPanel()->Showing();
                  }});
    registry.Add({"MainMenuPanel_logged_in",
                  [](TourContext& tour) {
                      if (auto* social = TourMenu(tour)->SocialSignInPanel(); social && social->Showing())
                          social->OnClickCancel();
                      // Gives a request of the cancelled sign-in up to five seconds of real time
                      // to end. The result is not used, so the log-in follows either way.
                      tour.runUntil([] { return !SharedUIManager::ProgressPanel()->Showing(); }, 5);
                      tour.CloseAll();
                      tour.LogInAsGuest("Sam Tourist");
                      // Set after the log-in has been answered, so that a balance coming with it
                      // does not replace this one. The amount also decides which rooms are too
                      // expensive in the not-enough-chips step.
                      ResourceManager::SetCoins(12500);
                      // The reward panels that a log-in opens are pictured on their own below.
                      tour.CloseAll();
                  },
                  nullptr, 1.0});
    registry.Add(
        {"SettingsPanel", [](TourContext& tour) { ShowAtOnce(TourMenu(tour)->SettingsPanel()); }, nullptr});
    // The panel stays open for the next step, which clicks one of its tiles without closing
    // anything first.
    registry.Add({"RoomSelectionPanel",
                  [](TourContext& tour) {
                      tour.CloseAll();
                      TourMenu(tour)->MainMenuPanel()->OnClickMultiPlayer();
                  },
                  nullptr});
    registry.Add({"PopUpPanel_not_enough_chips",
                  [](TourContext& tour) {
                      RoomSelectionPanel* rooms = TourMenu(tour)->RoomSelectionPanel();
                      // Clicks the first room that asks for more than the player has. With 12500
                      // coins, a room of 12500 is passed over because the comparison is strict,
                      // and one of 20000 is clicked. If no room asks for more, no pop-up opens.
                      for (const auto& tile : rooms->RoomTileUis())
                          if (tile && tile->RoomInfo() &&
                              tile->RoomInfo()->Chips() > ResourceManager::Coins()) {
                              rooms->TileUiOnClicked(*tile.Get());
                              break;
                          }
                  },
                  nullptr});
    registry.Add({"AvatarSelectionPanel",
                  [](TourContext& tour) {
                      tour.CloseAll();
                      TourMenu(tour)->MainMenuPanel()->OnClickAvatar();
                  },
                  nullptr});
    registry.Add({"PopUpPanel_quit",
                  [](TourContext& tour) {
                      tour.CloseAll();
                      QuitOnEscapeOrBack::AskToQuit(tour.World());
                  },
                  nullptr});
}

void AddTableTourSteps(TourRegistry& registry) {
    // Leaves the menu scene, so steps that use TourMenu must come before this one. Once the scene
    // is active, nine seconds of game time pass instead of the usual 0.6, which gives the table
    // time to get into play.
    registry.Add({"Table",
                  [](TourContext& tour) {
                      tour.CloseAll();
                      // With an empty room list no load is started, and the front of the list is
                      // not touched.
                      if (const auto rooms = ResourceManager::RoomInfos(); !rooms.empty())
                          Tavrin::GameManager::LoadTheGame(tour.World(), rooms.front().Id());
                  },
                  [](TourContext& tour) { return tour.World().ActiveScene() == "Main"; }, 9.0});
}
