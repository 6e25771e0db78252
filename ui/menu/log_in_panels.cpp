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
#include "ui/menu/register_panel.h"
#include "ui/menu/social_sign_in_panel.h"
#include "ui/menu/ui_manager.h"
#include "ui/ui_factory.h"
#include "ui/ui_theme.h"

namespace Menu {

namespace {

// Above the shared busy indicator, which stays up while the social network asks.
constexpr int SOCIAL_SIGN_IN_SORTING_ORDER = 1100;
constexpr float WINDOW_WIDTH = 560;
constexpr float FIELD_WIDTH = 440;
constexpr float ROW = 72;

// A hidden panel with its dim layer and window, a title and a thin gold rule under it.
struct Frame {
    Engine::GameObject* panel;
    Engine::GameObject* window;
};

Frame PanelFrame(Engine::GameObject& parent, const std::string& name, const std::string& title, int rows) {
    Engine::World& world = parent.GetWorld();
    Engine::GameObject* panel = UiFactory::Element(world, &parent, name);
    UiFactory::Dim(*panel, UiTheme::DIM);
    const float height = 110 + rows * ROW + 60 + 96;
    Engine::Image* window = UiFactory::Window(*panel, "Window", {WINDOW_WIDTH, height});
    Engine::GameObject& w = window->GetGameObject();
    Engine::Text* titleTxt =
        UiFactory::Label(w, "Title", title, 32, UiTheme::TITLE, Engine::TextAlign::Center, true);
    UiFactory::RectOf(titleTxt->GetGameObject())
        .Place({0.5f, 0}, {0.5f, 0}, {0, 26}, {WINDOW_WIDTH - 60, 44});
    titleTxt->shadowColor = Engine::Rgba{0, 0, 0, 0.55f};
    titleTxt->wrap = false;
    Engine::GameObject* rule = UiFactory::Element(world, &w, "Rule");
    UiFactory::RectOf(*rule).Place({0.5f, 0}, {0.5f, 0}, {0, 80}, {FIELD_WIDTH - 40, 2});
    auto* ruleImage = rule->AddComponent<Engine::Image>();
    ruleImage->color = UiTheme::RIM.WithAlpha(0.45f);
    ruleImage->raycastTarget = false;
    return {panel, &w};
}

float RowY(int row) {
    return 104 + row * ROW;
}

Engine::InputField* Field(Engine::GameObject& window, const std::string& name, const std::string& placeholder,
                          int row, bool password) {
    Engine::InputField* field = UiFactory::InputField(window, name, placeholder, {FIELD_WIDTH, 56}, password);
    UiFactory::RectOf(field->GetGameObject()).Place({0.5f, 0}, {0.5f, 0}, {0, RowY(row)}, {FIELD_WIDTH, 56});
    return field;
}

Engine::Text* StatusLine(Engine::GameObject& window, int row) {
    Engine::Text* status = UiFactory::Label(window, "StatusTxt", "", 21, UiTheme::BODY);
    UiFactory::RectOf(status->GetGameObject())
        .Place({0.5f, 0}, {0.5f, 0}, {0, RowY(row) + 4}, {FIELD_WIDTH + 40, 52});
    status->minFontSize = 14;  // long backend messages shrink to stay inside
    return status;
}

// Buttons side by side along the window's foot, centred, in the given order.
std::vector<Engine::Button*> ButtonRow(Engine::GameObject& window, const std::vector<std::string>& names,
                                       const std::vector<std::string>& labels) {
    const float width = 150, gap = 20;
    const float total = names.size() * width + (names.size() - 1) * gap;
    std::vector<Engine::Button*> buttons;
    for (std::size_t i = 0; i < names.size(); ++i) {
        Engine::Button* button = UiFactory::Button(window, names[i], labels[i], {width, 56});
        UiFactory::RectOf(button->GetGameObject())
            .Place({0.5f, 1}, {0.5f, 1}, {-total / 2 + width / 2 + i * (width + gap), -28}, {width, 56});
        buttons.push_back(button);
    }
    return buttons;
}

template <class Panel>
Panel* Finish(const Frame& frame) {
    auto* panel = frame.panel->AddComponent<Panel>();
    panel->anim =
        Engine::HandleOf(UiFactory::AddShowHideAnimation(*frame.panel, &UiFactory::RectOf(*frame.window)));
    frame.panel->SetActive(false);
    return panel;
}

LogInGroupPanel* BuildGroup(Engine::GameObject& parent) {
    Frame frame = PanelFrame(parent, "LogInGroupPanel", "Log In", 2);
    const char* names[] = {"EmailButton", "GuestButton", "SocialButton"};
    const char* labels[] = {"E-mail", "Play as Guest", "Social Network"};
    std::vector<Engine::Button*> choices;
    for (int i = 0; i < 3; ++i) {
        Engine::Button* button =
            UiFactory::Button(*frame.window, names[i], labels[i], {FIELD_WIDTH - 80, 58});
        UiFactory::RectOf(button->GetGameObject())
            .Place({0.5f, 0}, {0.5f, 0}, {0, RowY(i)}, {FIELD_WIDTH - 80, 58});
        choices.push_back(button);
    }
    auto close = ButtonRow(*frame.window, {"CloseButton"}, {"Close"});
    auto* panel = Finish<LogInGroupPanel>(frame);
    choices[0]->onClick.AddListener([panel] { panel->OnClickLogInWithEmail(); });
    choices[1]->onClick.AddListener([panel] { panel->OnClickLogInAsGuest(); });
    choices[2]->onClick.AddListener([panel] { panel->OnClickLogInWithSocial(); });
    close[0]->onClick.AddListener([panel] { panel->Exit(); });
    return panel;
}

LogInAsGuestPanel* BuildGuest(Engine::GameObject& parent) {
    Frame frame = PanelFrame(parent, "LogInAsGuestPanel", "Play as Guest", 1);
    Engine::InputField* name = Field(*frame.window, "NameTextField", "Your name", 0, false);
    Engine::Text* status = StatusLine(*frame.window, 1);
    auto buttons = ButtonRow(*frame.window, {"CloseButton", "LogInButton"}, {"Close", "Log In"});
    auto* panel = Finish<LogInAsGuestPanel>(frame);
    panel->SetParts(name, status);
    buttons[0]->onClick.AddListener([panel] { panel->Exit(); });
    buttons[1]->onClick.AddListener([panel] { panel->OnClickLogIn(); });
    name->onSubmit.AddListener([panel](const std::string&) { panel->OnClickLogIn(); });
    return panel;
}

LogInEmailPanel* BuildEmail(Engine::GameObject& parent) {
    Frame frame = PanelFrame(parent, "LogInEmailPanel", "Log In with E-mail", 2);
    Engine::InputField* email = Field(*frame.window, "EmailTextField", "E-mail", 0, false);
    Engine::InputField* password = Field(*frame.window, "PasswordTextField", "Password", 1, true);
    Engine::Text* status = StatusLine(*frame.window, 2);
    auto buttons = ButtonRow(*frame.window, {"CloseButton", "RegisterButton", "LogInButton"},
                             {"Close", "Register", "Log In"});
    auto* panel = Finish<LogInEmailPanel>(frame);
    panel->SetParts(email, password, status);
    buttons[0]->onClick.AddListener([panel] { panel->Exit(); });
    buttons[1]->onClick.AddListener([panel] { panel->OnClickRegister(); });
    buttons[2]->onClick.AddListener([panel] { panel->OnClickLogIn(); });
    password->onSubmit.AddListener([panel](const std::string&) { panel->OnClickLogIn(); });
    return panel;
}

RegisterPanel* BuildRegister(Engine::GameObject& parent) {
    Frame frame = PanelFrame(parent, "RegisterPanel", "Create an Account", 3);
    Engine::InputField* name = Field(*frame.window, "NameTextField", "Your name", 0, false);
    Engine::InputField* email = Field(*frame.window, "EmailTextField", "E-mail", 1, false);
    Engine::InputField* password = Field(*frame.window, "PasswordTextField", "Password", 2, true);
    Engine::Text* status = StatusLine(*frame.window, 3);
    auto buttons = ButtonRow(*frame.window, {"CloseButton", "RegisterButton"}, {"Close", "Register"});
    auto* panel = Finish<RegisterPanel>(frame);
    panel->SetParts(name, email, password, status);
    buttons[0]->onClick.AddListener([panel] { panel->Exit(); });
    buttons[1]->onClick.AddListener([panel] { panel->OnClickRegister(); });
    password->onSubmit.AddListener([panel](const std::string&) { panel->OnClickRegister(); });
    return panel;
}

SocialSignInPanel* BuildSocialSignIn(Engine::World& world) {
    Engine::GameObject* root = UiFactory::Element(world, nullptr, "SocialSignIn");
    root->SetSortingOrder(SOCIAL_SIGN_IN_SORTING_ORDER);
    Frame frame = PanelFrame(*root, "SocialSignInPanel", "Social Network Sign In", 2);
    Engine::InputField* email = Field(*frame.window, "EmailTextField", "Network e-mail", 0, false);
    Engine::InputField* password = Field(*frame.window, "PasswordTextField", "Network password", 1, true);
    Engine::Text* status = StatusLine(*frame.window, 2);
    auto buttons = ButtonRow(*frame.window, {"CancelButton", "SignInButton"}, {"Cancel", "Sign In"});
    auto* panel = Finish<SocialSignInPanel>(frame);
    panel->SetParts(email, password, status);
    buttons[0]->onClick.AddListener([panel] { panel->OnClickCancel(); });
    buttons[1]->onClick.AddListener([panel] { panel->OnClickSignIn(); });
    password->onSubmit.AddListener([panel](const std::string&) { panel->OnClickSignIn(); });
    return panel;
}

MainMenuPanel* BuildHome(Engine::GameObject& menu) {
    Engine::Button* logIn = UiFactory::Button(menu, "LogInButton", "Log in", {170, 56});
    UiFactory::RectOf(logIn->GetGameObject()).Place({1, 0}, {1, 0}, {-36, 24}, {170, 56});

    Engine::GameObject* profile = UiFactory::Element(menu.GetWorld(), &menu, "ProfileGroup");
    UiFactory::RectOf(*profile).Place({1, 0}, {1, 0}, {-36, 24}, {320, 56});
    auto* plate = profile->AddComponent<Engine::Image>();
    plate->color = UiTheme::FIELD;
    plate->cornerRadius = UiTheme::BUTTON_RADIUS;
    plate->raycastTarget = false;
    Engine::Text* name =
        UiFactory::Label(*profile, "NameTxt", "", 24, UiTheme::TITLE, Engine::TextAlign::Center, true);
    UiFactory::RectOf(name->GetGameObject()).Stretch(16, 6, 16, 6);
    name->wrap = false;
    name->minFontSize = 14;

    Engine::Button* connect = UiFactory::Button(*profile, "ConnectToSocialButton", "Link Social", {200, 48});
    UiFactory::RectOf(connect->GetGameObject()).Place({1, 1}, {1, 0}, {0, 12}, {200, 48});

    auto* panel = menu.AddComponent<MainMenuPanel>();
    panel->SetParts(logIn, profile, name, connect);
    logIn->onClick.AddListener([panel] { panel->OnClickLogIn(); });
    connect->onClick.AddListener([panel] { panel->OnClickConnectToSocial(); });
    return panel;
}

}  // namespace

UIManager* BuildLogInPanels(Engine::GameObject& menu) {
    Engine::World& world = menu.GetWorld();
    UIManager::Panels panels;
    panels.mainMenuPanel = BuildHome(menu);
    panels.logInGroupPanel = BuildGroup(menu);
    panels.logInAsGuestPanel = BuildGuest(menu);
    panels.logInEmailPanel = BuildEmail(menu);
    panels.registerPanel = BuildRegister(menu);
    panels.socialSignInPanel = BuildSocialSignIn(world);
    auto* manager = world.CreateObject("UIManager")->AddComponent<UIManager>();
    manager->SetPanels(panels);
    return manager;
}

}  // namespace Menu
