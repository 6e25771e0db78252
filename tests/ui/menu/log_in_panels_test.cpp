/*
 * Drives the menu's log-in panels over HTTP with pointer and keyboard input and checks the outcome
 * on screen: status lines, the busy indicator, the profile card and the offline line. OpenMenu
 * creates the client and loads the scene; the helpers then click, type and wait on that client's
 * world. Accounts and expected refusals come from extra in-process clients of the same server, so
 * a refusal is compared with the server's own words. The last tests make the client's recording
 * backend fail on demand and count its calls to check the retries.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "apps/tavrin/main_menu_scene.h"
#include "backend/backend_manager.h"
#include "platform/engine/game_object.h"
#include "platform/engine/input.h"
#include "platform/engine/preference_store.h"
#include "platform/engine/ui/input_field.h"
#include "platform/engine/ui/rect_transform.h"
#include "platform/engine/ui/text.h"
#include "platform/engine/world.h"
#include "platform/social/http_social_sdk.h"
#include "services/server_services.h"
#include "services/social_network.h"
#include "tests/backend/backend_fixture.h"
#include "ui/menu/form_panel.h"
#include "ui/menu/log_in_as_guest_panel.h"
#include "ui/menu/log_in_email_panel.h"
#include "ui/menu/log_in_group_panel.h"
#include "ui/menu/main_menu_panel.h"
#include "ui/menu/register_panel.h"
#include "ui/menu/social_sign_in_panel.h"
#include "ui/menu/ui_manager.h"
#include "ui/progress_panel.h"
#include "ui/shared_ui_manager.h"

namespace {

using Tavrin::Testing::Adapter;
using Tavrin::Testing::RecordingBackend;
using Tavrin::Testing::TestClient;

// The menu scene of a client of the real server over HTTP, driven through the pointer and the
// keyboard as a player would.
class LogInPanelsTest : public Tavrin::Testing::BackendFixture {
  protected:
    // Set by OpenMenu, which must run before the helpers that use it; ServerMessage and
    // RegisterAccount work on clients of their own and may come earlier.
    TestClient* client = nullptr;

    // With firstTime true the menu opens the log-in choice by itself; with false it tries the
    // automatic log-in, because the flag below says that none has been tried in this run.
    void OpenMenu(bool firstTime = true) {
        client = &NewClient(Adapter::Http);
        Engine::World& world = *client->world;
        Engine::World::Scope scope(world);
        Menu::MainMenuPanel::SetHaveTryAutoLogIn(false);
        world.Prefs().SetInt("FirstTime", firstTime ? 1 : 0);
        // The sign-in prompt is set on the HTTP SDK class, so the cast has to succeed; with
        // another SDK the assertion leaves OpenMenu before the scene is loaded.
        auto* sdk = dynamic_cast<HttpSocialSdk*>(client->socialSdk.get());
        ASSERT_NE(sdk, nullptr);
        sdk->SetSignInPrompt(Menu::SocialSignInPanel::Prompt(world));
        world.RegisterScene("MainMenu", BuildMainMenuScene);
        world.LoadScene("MainMenu");
        Settle(*client);
    }
    Menu::UIManager& Ui() { return *Menu::UIManager::Instance(*client->world); }
    BackendManager& Backend() { return *client->manager; }

    // "MainMenu/LogInGroupPanel/Window/GuestButton" and the like.
    Engine::GameObject* Find(const std::string& path) {
        // The first part names an object in the world, the others children one level down at a
        // time; the walk stops with null at the first part that isn't found.
        std::stringstream parts(path);
        std::string part;
        std::getline(parts, part, '/');
        Engine::GameObject* o = client->world->Find(part);
        while (o && std::getline(parts, part, '/'))
            o = o->FindChild(part);
        return o;
    }
    void Click(const std::string& path) {
        Engine::GameObject* o = Find(path);
        ASSERT_NE(o, nullptr) << path;
        const Engine::Rect r = Engine::RectTransform::Of(*o)->WorldRect();
        Engine::World& world = *client->world;
        world.GetInput().PressPointer(r.x + r.w / 2, r.y + r.h / 2);
        world.Tick(1.0 / 60);
        world.GetInput().ReleasePointer(r.x + r.w / 2, r.y + r.h / 2);
        world.Tick(1.0 / 60);
    }
    void Type(const std::string& path, const std::string& text) {
        // The click gives the field the focus that typing needs. The final check demands the whole
        // content, so a field that already holds text has to be emptied before Type is used on it.
        Click(path);
        client->world->GetInput().AddText(text);
        client->world->Tick(1.0 / 60);
        auto* field = Find(path)->GetComponent<Engine::InputField>();
        ASSERT_EQ(field->GetText(), text) << path;
    }
    bool Shown(ShowHidable* panel) {
        return RunUntil(*client, [panel] { return panel->CurrentShowState() == ShowState::Show; });
    }
    bool Hidden(ShowHidable* panel) {
        return RunUntil(*client, [panel] { return panel->CurrentShowState() == ShowState::Hide; });
    }
    // An immediate look without running the client, for checks that must hold at this very moment.
    bool ProgressShowing() { return SharedUIManager::ProgressPanel()->Showing(); }

    // Waits for a form's request to be answered and checks the status line's colour and text.
    void ExpectStatus(Menu::FormPanel* form, Engine::Rgba color, const std::string& text) {
        // Any text ends the wait, so a message left from an earlier attempt must be cleared first,
        // or it would be taken for the new answer. Of the colour only red and green are compared.
        Engine::Text* status = form->StatusTxt();
        ASSERT_TRUE(RunUntil(*client, [status] { return !status->text.empty(); }));
        EXPECT_EQ(status->text, text);
        EXPECT_EQ(status->color.r, color.r);
        EXPECT_EQ(status->color.g, color.g);
    }

    // The server's message for a request made directly by another client.
    std::string ServerMessage(
        const std::function<void(BackendManager&, BackendManager::Completed)>& request) {
        TestClient& other = NewClient(Adapter::InProcess);
        Engine::World::Scope scope(*other.world);
        // Two layers: the outer one is empty until the answer arrives, the inner one is empty when
        // the request succeeded. Success and a missing answer both return an empty string, which
        // callers must rule out.
        std::optional<std::optional<BackendError>> result;
        request(*other.manager, [&result](const std::optional<BackendError>& error) { result = error; });
        EXPECT_TRUE(RunUntil(other, [&result] { return result.has_value(); }));
        return result && *result ? (*result)->errorMessage : "";
    }
    // Creates the account through a client of its own; the menu's client then finds it on the
    // shared server.
    void RegisterAccount(const std::string& email, const std::string& password) {
        TestClient& other = NewClient(Adapter::InProcess);
        Engine::World::Scope scope(*other.world);
        bool done = false;
        other.manager->RegisterBackendUser("Owner", email, password,
                                           [&done](const std::optional<BackendError>& error) {
                                               // The message is read only when the check fails,
                                               // which is when error holds a value.
                                               EXPECT_FALSE(error) << error->errorMessage;
                                               done = true;
                                           });
        ASSERT_TRUE(RunUntil(other, [&done] { return done; }));
    }
};

TEST_P(LogInPanelsTest, AGuestOnTheFirstRunEndsLoggedInWithTheNameShown) {
    OpenMenu();
    Engine::World::Scope scope(*client->world);
    // The default of 1 makes a missing key fail as well: the menu must have written 0.
    EXPECT_FALSE(client->world->Prefs().GetInt("FirstTime", 1)) << "the first run is remembered";
    ASSERT_TRUE(Shown(Ui().LogInGroupPanel()));
    EXPECT_TRUE(Find("MainMenu/LogInButton")->ActiveSelf());
    EXPECT_FALSE(Find("MainMenu/ProfileGroup")->ActiveSelf());

    Click("MainMenu/LogInGroupPanel/Window/GuestButton");
    Menu::LogInAsGuestPanel* guest = Ui().LogInAsGuestPanel();
    ASSERT_TRUE(Shown(guest));
    ASSERT_TRUE(Hidden(Ui().LogInGroupPanel()));

    Click("MainMenu/LogInAsGuestPanel/Window/LogInButton");
    // Read right after the click, as an empty form is refused without waiting for the server.
    EXPECT_EQ(guest->StatusTxt()->text, "Some Of the Fields are Missing!");
    EXPECT_FALSE(ProgressShowing()) << "no request for an empty form";

    // Without this the wait in ExpectStatus would end on the old text.
    guest->StatusTxt()->text.clear();
    Type("MainMenu/LogInAsGuestPanel/Window/NameTextField", "Ann Guest");
    Click("MainMenu/LogInAsGuestPanel/Window/LogInButton");
    EXPECT_TRUE(ProgressShowing()) << "the busy indicator comes before the request";
    ExpectStatus(guest, Menu::FormPanel::SUCCESS_COLOR, "Logged In Successfully!");
    // The log-in is complete while the form and the busy indicator are still up; both close
    // afterwards.
    EXPECT_TRUE(Backend().IsLogIn());
    EXPECT_TRUE(guest->Showing()) << "the success text stays up for a second";
    EXPECT_TRUE(ProgressShowing());

    ASSERT_TRUE(Hidden(guest));
    EXPECT_TRUE(Hidden(SharedUIManager::ProgressPanel()));
    Settle(*client);
    EXPECT_FALSE(Find("MainMenu/LogInButton")->ActiveSelf());
    EXPECT_TRUE(Find("MainMenu/ProfileGroup")->ActiveSelf());
    EXPECT_EQ(Find("MainMenu/ProfileGroup/NameTxt")->GetComponent<Engine::Text>()->text, "Ann Guest");
    EXPECT_TRUE(Find("MainMenu/ProfileGroup/ConnectToSocialButton")->ActiveSelf()) << "a guest may link";
}

TEST_P(LogInPanelsTest, AWrongPasswordShowsTheServersMessageInRedAndStaysLoggedOut) {
    // The account must exist, so that the refusal is about the password and not an unknown
    // address.
    RegisterAccount("eve@example.com", "right-password");
    const std::string message = ServerMessage([](BackendManager& m, BackendManager::Completed done) {
        m.LogInBackendUser("eve@example.com", "wrong-password", std::move(done));
    });
    // Empty would mean that the request succeeded or went unanswered, leaving no message to
    // compare with.
    ASSERT_FALSE(message.empty());

    OpenMenu();
    Engine::World::Scope scope(*client->world);
    ASSERT_TRUE(Shown(Ui().LogInGroupPanel()));
    Click("MainMenu/LogInGroupPanel/Window/EmailButton");
    Menu::LogInEmailPanel* email = Ui().LogInEmailPanel();
    ASSERT_TRUE(Shown(email));
    Type("MainMenu/LogInEmailPanel/Window/EmailTextField", "eve@example.com");
    Type("MainMenu/LogInEmailPanel/Window/PasswordTextField", "wrong-password");
    Click("MainMenu/LogInEmailPanel/Window/LogInButton");
    ExpectStatus(email, Menu::FormPanel::ERROR_COLOR, message);
    EXPECT_TRUE(Hidden(SharedUIManager::ProgressPanel()));
    EXPECT_FALSE(Backend().IsLogIn());
    EXPECT_TRUE(email->Showing()) << "the form stays open for another try";

    // The right password from the same form.
    email->StatusTxt()->text.clear();
    // Emptied first, since typed text is added to what the field holds and Type insists on the new
    // text alone.
    Find("MainMenu/LogInEmailPanel/Window/PasswordTextField")
        ->GetComponent<Engine::InputField>()
        ->SetText("");
    Type("MainMenu/LogInEmailPanel/Window/PasswordTextField", "right-password");
    client->world->GetInput().PressKey(Engine::Key::Return);  // Enter in the last field logs in too
    client->world->Tick(1.0 / 60);
    client->world->GetInput().ReleaseKey(Engine::Key::Return);
    ExpectStatus(email, Menu::FormPanel::SUCCESS_COLOR, "Logged In Successfully!");
    EXPECT_TRUE(Hidden(email));
    EXPECT_EQ(Find("MainMenu/ProfileGroup/NameTxt")->GetComponent<Engine::Text>()->text, "Owner");
}

TEST_P(LogInPanelsTest, RegistrationWithATakenEmailShowsTheError) {
    RegisterAccount("taken@example.com", "first-password");
    // The same registration is refused twice, here for its message and later from the form; the
    // test relies on both getting the same answer.
    const std::string message = ServerMessage([](BackendManager& m, BackendManager::Completed done) {
        m.RegisterBackendUser("Other", "taken@example.com", "second-password", std::move(done));
    });
    ASSERT_FALSE(message.empty());

    OpenMenu();
    Engine::World::Scope scope(*client->world);
    ASSERT_TRUE(Shown(Ui().LogInGroupPanel()));
    Click("MainMenu/LogInGroupPanel/Window/EmailButton");
    ASSERT_TRUE(Shown(Ui().LogInEmailPanel()));
    Click("MainMenu/LogInEmailPanel/Window/RegisterButton");
    Menu::RegisterPanel* form = Ui().RegisterPanel();
    ASSERT_TRUE(Shown(form));
    ASSERT_TRUE(Hidden(Ui().LogInEmailPanel()));
    Type("MainMenu/RegisterPanel/Window/NameTextField", "Other");
    Type("MainMenu/RegisterPanel/Window/EmailTextField", "taken@example.com");
    Type("MainMenu/RegisterPanel/Window/PasswordTextField", "second-password");
    Click("MainMenu/RegisterPanel/Window/RegisterButton");
    ExpectStatus(form, Menu::FormPanel::ERROR_COLOR, message);
    EXPECT_FALSE(Backend().IsLogIn());
    EXPECT_TRUE(Hidden(SharedUIManager::ProgressPanel()));
}

TEST_P(LogInPanelsTest, TheSocialNetworksSignInIsAskedThroughItsPanel) {
    // Adds the person to the server's own social network, so the credentials typed below have
    // something to match.
    GetServer().GetServices().GetSocialNetwork().AddUser("Jan", "Kos", "jan@social.example", "social-pw");
    OpenMenu();
    Engine::World::Scope scope(*client->world);
    ASSERT_TRUE(Shown(Ui().LogInGroupPanel()));
    Click("MainMenu/LogInGroupPanel/Window/SocialButton");
    Menu::SocialSignInPanel* signIn = Ui().SocialSignInPanel();
    ASSERT_TRUE(Shown(signIn));
    // The indicator stays up while the player is asked; the log-in isn't over until the panel is
    // answered.
    EXPECT_TRUE(ProgressShowing());

    // A cancelled sign-in leaves the choice open and the busy indicator gone.
    Click("SocialSignIn/SocialSignInPanel/Window/CancelButton");
    ASSERT_TRUE(Hidden(signIn));
    EXPECT_TRUE(Hidden(SharedUIManager::ProgressPanel()));
    EXPECT_TRUE(Ui().LogInGroupPanel()->Showing());
    EXPECT_FALSE(Backend().IsLogIn());

    Click("MainMenu/LogInGroupPanel/Window/SocialButton");
    ASSERT_TRUE(Shown(signIn));
    // The panel lives under its own root, SocialSignIn, not under MainMenu, so the paths start
    // there.
    Type("SocialSignIn/SocialSignInPanel/Window/EmailTextField", "jan@social.example");
    Type("SocialSignIn/SocialSignInPanel/Window/PasswordTextField", "social-pw");
    Click("SocialSignIn/SocialSignInPanel/Window/SignInButton");
    ASSERT_TRUE(RunUntil(*client, [this] { return Backend().IsLogIn(); }));
    EXPECT_TRUE(Hidden(Ui().LogInGroupPanel()));
    EXPECT_TRUE(Hidden(SharedUIManager::ProgressPanel()));
    Settle(*client);
    EXPECT_TRUE(Find("MainMenu/ProfileGroup")->ActiveSelf());
    EXPECT_FALSE(Find("MainMenu/ProfileGroup/NameTxt")->GetComponent<Engine::Text>()->text.empty());
    // The counterpart of the guest test, where this button is visible: a player who came in
    // through the social network isn't offered the link.
    EXPECT_FALSE(Find("MainMenu/ProfileGroup/ConnectToSocialButton")->ActiveSelf());
}

TEST_P(LogInPanelsTest, ARefusedSocialSignInStaysOpenWithTheServersMessageAndMayTryAgain) {
    GetServer().GetServices().GetSocialNetwork().AddUser("Ola", "Nord", "ola@social.example", "social-pw");
    OpenMenu();
    Engine::World::Scope scope(*client->world);
    ASSERT_TRUE(Shown(Ui().LogInGroupPanel()));
    Click("MainMenu/LogInGroupPanel/Window/SocialButton");
    Menu::SocialSignInPanel* signIn = Ui().SocialSignInPanel();
    ASSERT_TRUE(Shown(signIn));
    Type("SocialSignIn/SocialSignInPanel/Window/EmailTextField", "ola@social.example");
    Type("SocialSignIn/SocialSignInPanel/Window/PasswordTextField", "wrong-pw");
    Click("SocialSignIn/SocialSignInPanel/Window/SignInButton");
    auto* status = Find("SocialSignIn/SocialSignInPanel/Window/StatusTxt")->GetComponent<Engine::Text>();
    // The colour is awaited rather than the text, because the line can already say that the
    // sign-in is under way before the answer comes. Pure red marks the refusal.
    ASSERT_TRUE(RunUntil(*client, [status] { return status->color.r == 1 && status->color.g == 0; }));
    EXPECT_FALSE(status->text.empty());
    EXPECT_NE(status->text, "Signing in...");
    Settle(*client);
    EXPECT_TRUE(signIn->Showing()) << "the answer is shown where the player typed";
    EXPECT_TRUE(Ui().LogInGroupPanel()->Showing());
    EXPECT_FALSE(Backend().IsLogIn());
    auto* email =
        Find("SocialSignIn/SocialSignInPanel/Window/EmailTextField")->GetComponent<Engine::InputField>();
    // The address survives the refusal. The password must not: Type below demands the new password
    // alone, and nothing here empties the field first.
    EXPECT_EQ(email->GetText(), "ola@social.example");

    // Another try from the same panel signs in.
    Type("SocialSignIn/SocialSignInPanel/Window/PasswordTextField", "social-pw");
    Click("SocialSignIn/SocialSignInPanel/Window/SignInButton");
    ASSERT_TRUE(RunUntil(*client, [this] { return Backend().IsLogIn(); }));
    EXPECT_TRUE(Hidden(signIn));
    EXPECT_TRUE(Hidden(Ui().LogInGroupPanel()));
    EXPECT_TRUE(Hidden(SharedUIManager::ProgressPanel()));

    // Reopened, the panel starts empty: typing again does not add to the old address.
    signIn->Ask([](std::optional<SocialCredentials>) {});
    ASSERT_TRUE(Shown(signIn));
    EXPECT_EQ(email->GetText(), "");
    signIn->OnClickCancel();
}

TEST_P(LogInPanelsTest, FieldsStopAtTheServersLimitsAndSayWhyAndAReopenedFormStartsEmpty) {
    OpenMenu();
    Engine::World::Scope scope(*client->world);
    ASSERT_TRUE(Shown(Ui().LogInGroupPanel()));
    Click("MainMenu/LogInGroupPanel/Window/GuestButton");
    Menu::LogInAsGuestPanel* guest = Ui().LogInAsGuestPanel();
    ASSERT_TRUE(Shown(guest));
    // Exactly at the limit of 25, so one more character crosses it.
    const std::string name(25, 'n');
    Type("MainMenu/LogInAsGuestPanel/Window/NameTextField", name);
    EXPECT_TRUE(guest->StatusTxt()->text.empty()) << "25 characters are allowed";
    client->world->GetInput().AddText("x");
    client->world->Tick(1.0 / 60);
    client->world->Tick(1.0 / 60);
    EXPECT_EQ(guest->NameTextField()->GetText(), name) << "the 26th is refused";
    EXPECT_EQ(guest->StatusTxt()->text, "A name can have at most 25 characters.");
    EXPECT_EQ(guest->StatusTxt()->color.r, Menu::FormPanel::ERROR_COLOR.r);

    guest->Exit();
    ASSERT_TRUE(Hidden(guest));
    guest->Show(false, nullptr);
    // Read without running the client: the fields must be empty by the time Show returns.
    EXPECT_EQ(guest->NameTextField()->GetText(), "");
    EXPECT_TRUE(guest->StatusTxt()->text.empty());
}

TEST_P(LogInPanelsTest, ALaterRunTriesTheAutomaticLogInOnceAndOffersNoChoice) {
    OpenMenu(false);
    Engine::World::Scope scope(*client->world);
    EXPECT_TRUE(Menu::MainMenuPanel::HaveTryAutoLogIn());
    EXPECT_FALSE(Ui().LogInGroupPanel()->Showing());
    // Nothing remembered: the attempt ends at once and the busy indicator goes.
    EXPECT_TRUE(Hidden(SharedUIManager::ProgressPanel()));
    EXPECT_FALSE(Backend().IsLogIn());
    Click("MainMenu/LogInButton");
    EXPECT_TRUE(Shown(Ui().LogInGroupPanel()));
}

TEST_P(LogInPanelsTest, TheRememberedMethodLogsInAgainOnTheNextRunButNotOnAReturnToTheMenu) {
    OpenMenu(false);
    Engine::World& world = *client->world;
    Engine::World::Scope scope(world);
    bool done = false;
    Backend().LogInAsGuest("Returning", [&done](const std::optional<BackendError>&) { done = true; });
    // The callback alone doesn't prove success, as it ignores the error it is given; the log-in
    // state is awaited with it.
    ASSERT_TRUE(RunUntil(*client, [&] { return done && Backend().IsLogIn(); }));
    // Ends the session but not the memory of the method, which the reload below depends on.
    Backend().LogOut();

    // As if the program started again over the same device.
    Menu::MainMenuPanel::SetHaveTryAutoLogIn(false);
    // Reloading in the same world keeps the preferences, while the cleared flag makes the menu
    // behave as in a new run.
    world.LoadScene("MainMenu");
    Settle(*client);
    EXPECT_TRUE(ProgressShowing());
    ASSERT_TRUE(RunUntil(*client, [this] { return Backend().IsLogIn(); }));
    EXPECT_TRUE(Hidden(SharedUIManager::ProgressPanel()));
    Settle(*client);
    EXPECT_EQ(Find("MainMenu/ProfileGroup/NameTxt")->GetComponent<Engine::Text>()->text, "Returning");

    // The flag isn't cleared this time, so the next load must leave the player logged out although
    // a log-in was remembered before.
    Backend().LogOut();
    world.LoadScene("MainMenu");
    Settle(*client);
    EXPECT_FALSE(ProgressShowing()) << "tried once per run only";
    EXPECT_FALSE(Backend().IsLogIn());
    EXPECT_TRUE(Find("MainMenu/LogInButton")->ActiveSelf());
}

TEST_P(LogInPanelsTest, AnUnreachableServerIsShownQuietlyAndTheAutomaticLogInRetriesWithBackoff) {
    OpenMenu(false);
    Engine::World& world = *client->world;
    Engine::World::Scope scope(world);
    bool done = false;
    Backend().LogInAsGuest("Patient", [&done](const std::optional<BackendError>&) { done = true; });
    ASSERT_TRUE(RunUntil(*client, [&] { return done && Backend().IsLogIn(); }));
    Backend().LogOut();

    // The next run finds the server down for the first attempt and two retries.
    world.GetLog().KeepHistory(500);
    // Gives the name that the offline line has to show; the failures themselves come from the
    // error injected below.
    Backend().SetServerName("tavrin.example:48210");
    RecordingBackend& service = *client->backend;
    service.injected = {"ConnectionError", "Could not connect to the server."};
    // One entry for each attempt that has to fail; the loop further down watches the count fall to
    // zero.
    for (int i = 0; i < 3; ++i)
        service.failing.insert("device");
    // Log-ins of this run, not counting the first one above.
    const auto earlier = std::count(service.calls.begin(), service.calls.end(), "device");
    // Counts anew at each call: service is held by reference and only the earlier total is fixed,
    // so the first failing attempt gives 1.
    const auto attempts = [&service, earlier] {
        return std::count(service.calls.begin(), service.calls.end(), "device") - earlier;
    };
    Menu::MainMenuPanel::SetHaveTryAutoLogIn(false);
    world.LoadScene("MainMenu");
    Settle(*client);
    auto* line = Find("MainMenu/OfflineTxt")->GetComponent<Engine::Text>();
    ASSERT_TRUE(RunUntil(*client, [line] { return line->GetGameObject().ActiveSelf(); }));
    EXPECT_EQ(line->Shown(), "Offline: cannot reach tavrin.example:48210");
    EXPECT_NE(line->color.r, Menu::FormPanel::ERROR_COLOR.r) << "a quiet line, not an error";
    EXPECT_TRUE(Hidden(SharedUIManager::ProgressPanel()))
        << "the busy indicator does not wait for the server";
    EXPECT_FALSE(Backend().IsLogIn());
    ASSERT_EQ(attempts(), 1);

    // Fast-forward the world's clock and note when each retry goes out.
    std::vector<double> at{world.GetClock().UnscaledTime()};
    // The list begins with one entry for the first attempt, so its size equals the attempts noted
    // so far, and a higher count adds one time. The loop ends after the last failure or, at the
    // latest, after 400 steps of 0.1, which is 40 seconds of world time.
    for (int frame = 0; frame < 400 && service.failing.count("device") > 0; ++frame) {
        world.Tick(0.1);
        if (static_cast<std::size_t>(attempts()) > at.size())
            at.push_back(world.GetClock().UnscaledTime());
    }
    ASSERT_EQ(at.size(), 3u) << "two failed retries";
    // The wait doubles: one interval before the first retry, two before the second. The first time
    // is read a little after the first attempt and a tick covers 0.1 seconds, which the tolerance
    // has to absorb.
    EXPECT_NEAR(at[1] - at[0], Menu::MainMenuPanel::FIRST_RETRY_SECONDS, 0.25);
    EXPECT_NEAR(at[2] - at[1], 2 * Menu::MainMenuPanel::FIRST_RETRY_SECONDS, 0.25);
    EXPECT_TRUE(line->GetGameObject().ActiveSelf());
    EXPECT_FALSE(ProgressShowing());

    // The server is back: the next retry logs in, once, and the line goes.
    ASSERT_TRUE(RunUntil(*client, [this] { return Backend().IsLogIn(); }));
    // One first attempt, two failed retries and the one that succeeds.
    EXPECT_EQ(attempts(), 4);
    Settle(*client);
    EXPECT_FALSE(line->GetGameObject().ActiveSelf());
    EXPECT_EQ(Find("MainMenu/ProfileGroup/NameTxt")->GetComponent<Engine::Text>()->text, "Patient");
    EXPECT_EQ(std::count(world.GetLog().History().begin(), world.GetLog().History().end(),
                         "Offline: cannot reach tavrin.example:48210"),
              1)
        << "logged once per outage";
    // 1300 steps of 0.1 are 130 seconds, in which a retry still scheduled could show itself.
    for (int frame = 0; frame < 1300; ++frame)
        world.Tick(0.1);
    EXPECT_EQ(attempts(), 4) << "no retry once logged in";
}

TEST_P(LogInPanelsTest, APanelLogInThatCannotReachTheServerShowsTheLineButRetriesNothingWithoutAMethod) {
    OpenMenu();
    Engine::World& world = *client->world;
    Engine::World::Scope scope(world);
    Backend().SetServerName("tavrin.example:48210");
    RecordingBackend& service = *client->backend;
    service.injected = {"ConnectionError", "Could not connect to the server."};
    // A single entry, so the first attempt fails and the next one reaches the server.
    service.failing.insert("device");
    ASSERT_TRUE(Shown(Ui().LogInGroupPanel()));
    Click("MainMenu/LogInGroupPanel/Window/GuestButton");
    Menu::LogInAsGuestPanel* guest = Ui().LogInAsGuestPanel();
    ASSERT_TRUE(Shown(guest));
    Type("MainMenu/LogInAsGuestPanel/Window/NameTextField", "Ann Guest");
    Click("MainMenu/LogInAsGuestPanel/Window/LogInButton");
    auto* line = Find("MainMenu/OfflineTxt")->GetComponent<Engine::Text>();
    ASSERT_TRUE(RunUntil(*client, [line] { return line->GetGameObject().ActiveSelf(); }));
    EXPECT_EQ(line->Shown(), "Offline: cannot reach tavrin.example:48210");
    // The total of recorded calls, not just the log-ins, so no recorded request of another kind
    // may go out in the following 130 seconds either.
    const auto calls = service.calls.size();
    for (int frame = 0; frame < 1300; ++frame)
        world.Tick(0.1);
    EXPECT_EQ(service.calls.size(), calls) << "nothing remembered, nothing retried";
    EXPECT_TRUE(line->GetGameObject().ActiveSelf());

    // The player tries again and the server answers.
    guest->StatusTxt()->text.clear();
    // The name is still in the form, so clicking again repeats the same request.
    Click("MainMenu/LogInAsGuestPanel/Window/LogInButton");
    ExpectStatus(guest, Menu::FormPanel::SUCCESS_COLOR, "Logged In Successfully!");
    // A log-in from the panel must take the line away too, though no automatic retry is running.
    EXPECT_FALSE(line->GetGameObject().ActiveSelf());
}

// OpenMenu asks for the HTTP adapter itself and needs its social SDK; the value here doesn't
// choose it.
INSTANTIATE_TEST_SUITE_P(Http, LogInPanelsTest, ::testing::Values(Adapter::Http),
                         Tavrin::Testing::AdapterName);

}  // namespace
