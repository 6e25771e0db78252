/*
 * Builds the log-in panels in code, each by the same steps: a frame, the fields or choices, a
 * status line where there is one, a row of buttons, then the panel component from Finish. The
 * listeners capture the panel that Finish returns, so they are attached last. BuildLogInPanels
 * stores the finished panels in the scene's list, through which they find one another when a
 * button is pressed.
 */
#include "ui/menu/log_in_panels.h"

#include <string>
#include <vector>

#include "platform/engine/game_object.h"
#include "platform/engine/ui/animator.h"
#include "platform/engine/ui/button.h"
#include "platform/engine/ui/image.h"
#include "platform/engine/ui/input_field.h"
#include "platform/engine/ui/rect_transform.h"
#include "platform/engine/ui/text.h"
#include "platform/engine/world.h"
#include "ui/menu/log_in_as_guest_panel.h"
#include "ui/menu/log_in_email_panel.h"
#include "ui/menu/log_in_group_panel.h"
#include "ui/menu/main_menu_panel.h"
#include "ui/menu/panel_frame.h"
#include "ui/menu/register_panel.h"
#include "ui/menu/social_sign_in_panel.h"
#include "ui/menu/ui_manager.h"
#include "ui/ui_factory.h"
#include "ui/ui_theme.h"

namespace Menu {

namespace {

// The server's limits, in characters.
constexpr int NAME_LIMIT = 25;
// Passed to LimitField together with the matching reason below.
constexpr int EMAIL_LIMIT = 254;
constexpr int PASSWORD_LIMIT = 128;
// The reasons spell the limits out as text, so a changed limit needs its sentence changed as well.
constexpr const char* NAME_REASON = "A name can have at most 25 characters.";
constexpr const char* EMAIL_REASON = "An e-mail address can have at most 254 characters.";
constexpr const char* PASSWORD_REASON = "A password can have at most 128 characters.";

// Above the shared busy indicator, which stays up while the social network asks.
constexpr int SOCIAL_SIGN_IN_SORTING_ORDER = 1100;
using PanelFrame::ButtonRow;
using PanelFrame::Field;
using PanelFrame::FIELD_WIDTH;
using PanelFrame::Finish;
using PanelFrame::Frame;
using PanelFrame::RowY;
using PanelFrame::StatusLine;

// The row count covers the fields only. A form with two fields puts them in rows 0 and 1 and its
// status line in row 2, the first row after them.
Frame MakeFrame(Engine::GameObject& parent, const std::string& name, const std::string& title, int rows) {
    return PanelFrame::Make(parent, name, title, rows);
}

// The choice has no status line, so its three buttons take rows 0 to 2 of a frame made for two
// rows: the third one stands where a form would show its status.
LogInGroupPanel* BuildGroup(Engine::GameObject& parent) {
    Frame frame = MakeFrame(parent, "LogInGroupPanel", "Log In", 2);
    const char* names[] = {"EmailButton", "GuestButton", "SocialButton"};
    const char* labels[] = {"E-mail", "Play as Guest", "Social Network"};
    std::vector<Engine::Button*> choices;
    for (int i = 0; i < 3; ++i) {
        Engine::Button* button =
            UiFactory::Button(*frame.window, names[i], labels[i], {FIELD_WIDTH - 80, 58});
        // The size given here repeats the one the button was made with; change both together.
        UiFactory::RectOf(button->GetGameObject())
            .Place({0.5f, 0}, {0.5f, 0}, {0, RowY(i)}, {FIELD_WIDTH - 80, 58});
        choices.push_back(button);
    }
    auto close = ButtonRow(*frame.window, {"CloseButton"}, {"Close"});
    auto* panel = Finish<LogInGroupPanel>(frame);
    // The indices follow the order of the names and labels above, so reordering those arrays means
    // reordering these listeners.
    choices[0]->onClick.AddListener([panel] { panel->OnClickLogInWithEmail(); });
    choices[1]->onClick.AddListener([panel] { panel->OnClickLogInAsGuest(); });
    choices[2]->onClick.AddListener([panel] { panel->OnClickLogInWithSocial(); });
    close[0]->onClick.AddListener([panel] { panel->Exit(); });
    return panel;
}

// One field in row 0, with the status line in row 1.
LogInAsGuestPanel* BuildGuest(Engine::GameObject& parent) {
    Frame frame = MakeFrame(parent, "LogInAsGuestPanel", "Play as Guest", 1);
    Engine::InputField* name = Field(*frame.window, "NameTextField", "Your name", 0, false);
    Engine::Text* status = StatusLine(*frame.window, 1);
    auto buttons = ButtonRow(*frame.window, {"CloseButton", "LogInButton"}, {"Close", "Log In"});
    auto* panel = Finish<LogInAsGuestPanel>(frame);
    panel->SetParts(name, status);
    panel->LimitField(name, NAME_LIMIT, NAME_REASON);
    // The indices follow the order of the names passed to ButtonRow: 0 closes, 1 logs in.
    buttons[0]->onClick.AddListener([panel] { panel->Exit(); });
    buttons[1]->onClick.AddListener([panel] { panel->OnClickLogIn(); });
    // Submitting the field does the same as pressing the log-in button; the submitted text is
    // ignored because OnClickLogIn reads the field itself.
    name->onSubmit.AddListener([panel](const std::string&) { panel->OnClickLogIn(); });
    return panel;
}

// The form's parts are handed over by SetParts before the panel can be used, since OnClickLogIn
// reads the fields through the handles stored there.
LogInEmailPanel* BuildEmail(Engine::GameObject& parent) {
    Frame frame = MakeFrame(parent, "LogInEmailPanel", "Log In with E-mail", 2);
    Engine::InputField* email = Field(*frame.window, "EmailTextField", "E-mail", 0, false);
    Engine::InputField* password = Field(*frame.window, "PasswordTextField", "Password", 1, true);
    Engine::Text* status = StatusLine(*frame.window, 2);
    auto buttons = ButtonRow(*frame.window, {"CloseButton", "RegisterButton", "LogInButton"},
                             {"Close", "Register", "Log In"});
    auto* panel = Finish<LogInEmailPanel>(frame);
    panel->SetParts(email, password, status);
    panel->LimitField(email, EMAIL_LIMIT, EMAIL_REASON);
    panel->LimitField(password, PASSWORD_LIMIT, PASSWORD_REASON);
    buttons[0]->onClick.AddListener([panel] { panel->Exit(); });
    buttons[1]->onClick.AddListener([panel] { panel->OnClickRegister(); });
    buttons[2]->onClick.AddListener([panel] { panel->OnClickLogIn(); });
    // Only the last field submits the form; submitting the e-mail field has no listener here, as
    // the password is still to come.
    password->onSubmit.AddListener([panel](const std::string&) { panel->OnClickLogIn(); });
    return panel;
}

// The longest of the forms: three fields in rows 0 to 2 and the status line in row 3. It shares
// the name, e-mail and password limits with the guest and e-mail forms, so a value accepted by one
// form's length check is accepted by the others'.
RegisterPanel* BuildRegister(Engine::GameObject& parent) {
    Frame frame = MakeFrame(parent, "RegisterPanel", "Create an Account", 3);
    Engine::InputField* name = Field(*frame.window, "NameTextField", "Your name", 0, false);
    Engine::InputField* email = Field(*frame.window, "EmailTextField", "E-mail", 1, false);
    Engine::InputField* password = Field(*frame.window, "PasswordTextField", "Password", 2, true);
    Engine::Text* status = StatusLine(*frame.window, 3);
    auto buttons = ButtonRow(*frame.window, {"CloseButton", "RegisterButton"}, {"Close", "Register"});
    auto* panel = Finish<RegisterPanel>(frame);
    panel->SetParts(name, email, password, status);
    panel->LimitField(name, NAME_LIMIT, NAME_REASON);
    panel->LimitField(email, EMAIL_LIMIT, EMAIL_REASON);
    panel->LimitField(password, PASSWORD_LIMIT, PASSWORD_REASON);
    buttons[0]->onClick.AddListener([panel] { panel->Exit(); });
    buttons[1]->onClick.AddListener([panel] { panel->OnClickRegister(); });
    // As in the e-mail form, the password is the last field and its submission sends the whole
    // form.
    password->onSubmit.AddListener([panel](const std::string&) { panel->OnClickRegister(); });
    return panel;
}

// Built under a root of its own, without a parent, where the other panels hang from the menu
// object. The root carries the sorting order, which lifts the whole sign-in above the busy
// indicator that LogInGroupPanel and MainMenuPanel show during the request.
SocialSignInPanel* BuildSocialSignIn(Engine::World& world) {
    Engine::GameObject* root = UiFactory::Element(world, nullptr, "SocialSignIn");
    root->SetSortingOrder(SOCIAL_SIGN_IN_SORTING_ORDER);
    Frame frame = MakeFrame(*root, "SocialSignInPanel", "Social Network Sign In", 2);
    Engine::InputField* email = Field(*frame.window, "EmailTextField", "Network e-mail", 0, false);
    Engine::InputField* password = Field(*frame.window, "PasswordTextField", "Network password", 1, true);
    Engine::Text* status = StatusLine(*frame.window, 2);
    auto buttons = ButtonRow(*frame.window, {"CancelButton", "SignInButton"}, {"Cancel", "Sign In"});
    auto* panel = Finish<SocialSignInPanel>(frame);
    panel->SetParts(email, password, status);
    // Cancelling goes through the panel's own OnClickCancel and not through Exit as in the other
    // forms, and no length limits are set on these two fields.
    buttons[0]->onClick.AddListener([panel] { panel->OnClickCancel(); });
    buttons[1]->onClick.AddListener([panel] { panel->OnClickSignIn(); });
    password->onSubmit.AddListener([panel](const std::string&) { panel->OnClickSignIn(); });
    return panel;
}

}  // namespace

// The builders do not refer to each other's panels, so their order here is free. Each one fills
// its own entry of the list, and entries of other panels are left as they were.
void BuildLogInPanels(Engine::GameObject& menu, UIManager::Panels& panels) {
    Engine::World& world = menu.GetWorld();
    panels.logInGroupPanel = BuildGroup(menu);
    panels.logInAsGuestPanel = BuildGuest(menu);
    panels.logInEmailPanel = BuildEmail(menu);
    panels.registerPanel = BuildRegister(menu);
    panels.socialSignInPanel = BuildSocialSignIn(world);
}

}  // namespace Menu
