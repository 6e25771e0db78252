#include "ui/menu/main_menu_panel.h"

#include <algorithm>
#include <string>

#include "backend/backend_manager.h"
#include "backend/pref_manager.h"
#include "platform/engine/completion.h"
#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/engine/ui/button.h"
#include "platform/engine/ui/rect_transform.h"
#include "platform/engine/ui/text.h"
#include "platform/engine/world.h"
#include "ui/menu/log_in_group_panel.h"
#include "ui/menu/ui_manager.h"
#include "ui/progress_panel.h"
#include "ui/shared_ui_manager.h"
#include "ui/ui_factory.h"
#include "ui/ui_theme.h"

namespace Menu {

namespace {

// What the home screen keeps for its world across returns to the menu.
struct HomeState {
    bool haveTryAutoLogIn = false;
    bool offline = false;
};

HomeState& Home() {
    return Engine::World::RequireCurrent().GetOrCreate<HomeState>();
}

std::string OfflineLine() {
    BackendManager* backend = BackendManager::Instance();
    const std::string server =
        backend && !backend->ServerName().empty() ? backend->ServerName() : "the server";
    return "Offline: cannot reach " + server;
}

}  // namespace

bool MainMenuPanel::HaveTryAutoLogIn() {
    return Home().haveTryAutoLogIn;
}
void MainMenuPanel::SetHaveTryAutoLogIn(bool value) {
    Home().haveTryAutoLogIn = value;
}
bool MainMenuPanel::FirstTime() {
    return PrefManager::FirstTime();
}
void MainMenuPanel::SetFirstTime(bool value) {
    PrefManager::SetFirstTime(value);
}

void MainMenuPanel::SetParts(Engine::Button* logInBtn, Engine::GameObject* profileGroup,
                             Engine::Text* nameTxt, Engine::Button* connectToSocialButton) {
    _connectToSocialButton = Engine::HandleOf(connectToSocialButton);
    _logInBtn = Engine::HandleOf(logInBtn);
    _profileGroup = profileGroup ? profileGroup->GetHandle() : Engine::Handle<Engine::GameObject>{};
    _nameTxt = Engine::HandleOf(nameTxt);
    SetLoggedIn(_loggedIn);
}

void MainMenuPanel::SetLoggedIn(bool value) {
    if (auto* button = _logInBtn.Get())
        button->GetGameObject().SetActive(!value);
    if (auto* group = _profileGroup.Get())
        group->SetActive(value);
    _loggedIn = value;
}

void MainMenuPanel::OnClickLogIn() {
    if (auto* manager = UIManager::Instance())
        if (auto* panel = manager->LogInGroupPanel())
            panel->Show(true, nullptr);
}

void MainMenuPanel::OnClickConnectToSocial() {
    BackendManager* backend = BackendManager::Instance();
    if (!backend)
        return;
    if (auto* progress = SharedUIManager::ProgressPanel(); progress && !progress->Showing())
        progress->Show(true, nullptr);
    backend->ConnectToSocial([](const std::optional<BackendError>&) {
        if (auto* p = SharedUIManager::ProgressPanel(); p && p->Showing())
            p->Hide(true, nullptr);
    });
}

void MainMenuPanel::BackendManagerOnLoggedIn() {
    BackendManager* backend = BackendManager::Instance();
    SetLoggedIn(backend && backend->IsLogIn());
    if (_loggedIn)
        NoteLogInResult(std::nullopt);
}

void MainMenuPanel::NoteLogInResult(const std::optional<BackendError>& error) {
    HomeState& home = GetWorld().GetOrCreate<HomeState>();
    if (error && error->error == "ConnectionError") {
        if (!home.offline)
            GetWorld().GetLog().Write(OfflineLine());
        home.offline = true;
        ShowOffline();
        return;
    }
    home.offline = false;
    ShowOffline();
}

void MainMenuPanel::ShowOffline() {
    if (auto* line = _offlineTxt.Get()) {
        const bool offline = GetWorld().GetOrCreate<HomeState>().offline;
        if (offline)
            line->text = OfflineLine();
        line->GetGameObject().SetActive(offline);
    }
}

void MainMenuPanel::StartRetrying() {
    if (_retry.IsRunning() || BackendManager::LastLogInMethod() == LoginMethod::None)
        return;
    _retry = StartCoroutine(RetryAutoLogIn());
}

Engine::Task MainMenuPanel::RetryAutoLogIn() {
    double wait = FIRST_RETRY_SECONDS;
    while (GetWorld().GetOrCreate<HomeState>().offline) {
        co_await Engine::WaitForSecondsRealtime{wait};
        BackendManager* backend = BackendManager::Instance();
        if (!backend || backend->IsLogIn())
            co_return;
        Engine::Completion<std::optional<BackendError>> attempt([backend](auto deliver) {
            backend->TryAutoLogIn([deliver](const std::optional<BackendError>& error) { deliver(error); });
        });
        const std::optional<BackendError> error = co_await attempt;
        NoteLogInResult(error);
        wait = std::min(wait * 2, LAST_RETRY_SECONDS);
    }
}

void MainMenuPanel::OnEnable() {
    ShowHidable::OnEnable();
    _loggedInSubscription =
        BackendManager::LoggedIn(GetWorld()).Subscribe([this] { BackendManagerOnLoggedIn(); });
    _logInFailedSubscription =
        BackendManager::LogInFailed(GetWorld()).Subscribe([this](const BackendError& error) {
            NoteLogInResult(error);
            if (error.error == "ConnectionError")
                StartRetrying();
        });
}

void MainMenuPanel::OnDisable() {
    ShowHidable::OnDisable();
    _loggedInSubscription = {};
    _logInFailedSubscription = {};
}

void MainMenuPanel::Start() {
    Engine::Text* line =
        UiFactory::Label(GetGameObject(), "OfflineTxt", "", 20, UiTheme::BODY, Engine::TextAlign::Right);
    UiFactory::RectOf(line->GetGameObject()).Place({1, 0}, {1, 0}, {-36, 90}, {520, 28});
    line->wrap = false;
    line->minFontSize = 12;
    _offlineTxt = Engine::HandleOf(line);
    ShowOffline();
    BackendManagerOnLoggedIn();
    if (GetWorld().GetOrCreate<HomeState>().offline && !_loggedIn)
        StartRetrying();
    if (FirstTime()) {
        OnClickLogIn();
        SetHaveTryAutoLogIn(true);
        SetFirstTime(false);
        return;
    }
    BackendManager* backend = BackendManager::Instance();
    if (!backend || backend->IsLogIn() || HaveTryAutoLogIn())
        return;
    ProgressPanel* progress = SharedUIManager::ProgressPanel();
    if (progress && !progress->Showing())
        progress->Show(true, nullptr);
    SetHaveTryAutoLogIn(true);
    backend->TryAutoLogIn([](const std::optional<BackendError>&) {
        if (auto* p = SharedUIManager::ProgressPanel(); p && p->Showing())
            p->Hide(true, nullptr);
    });
}

void MainMenuPanel::Update() {
    if (!_loggedIn)
        return;
    BackendManager* backend = BackendManager::Instance();
    if (!backend)
        return;
    if (auto* name = _nameTxt.Get())
        name->text = backend->PlayerName();
    if (auto* connect = _connectToSocialButton.Get())
        connect->GetGameObject().SetActive(backend->MLoginMethod() != LoginMethod::Social);
}

}  // namespace Menu
