#include "ui/menu/main_menu_panel.h"

#include "backend/backend_manager.h"
#include "backend/pref_manager.h"
#include "platform/engine/game_object.h"
#include "platform/engine/ui/button.h"
#include "platform/engine/ui/text.h"
#include "ui/menu/log_in_group_panel.h"
#include "ui/menu/ui_manager.h"
#include "ui/progress_panel.h"
#include "ui/shared_ui_manager.h"

namespace Menu {

namespace {
bool haveTryAutoLogIn = false;
}

bool MainMenuPanel::HaveTryAutoLogIn() {
    return haveTryAutoLogIn;
}
void MainMenuPanel::SetHaveTryAutoLogIn(bool value) {
    haveTryAutoLogIn = value;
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
}

void MainMenuPanel::OnEnable() {
    ShowHidable::OnEnable();
    _loggedInSubscription =
        BackendManager::LoggedIn(GetWorld()).Subscribe([this] { BackendManagerOnLoggedIn(); });
}

void MainMenuPanel::OnDisable() {
    ShowHidable::OnDisable();
    _loggedInSubscription = {};
}

void MainMenuPanel::Start() {
    BackendManagerOnLoggedIn();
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
