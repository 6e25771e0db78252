/*
 * Runs the home screen: it keeps the player's card current, answers the buttons and takes care of
 * the automatic log-in. Log-in results arrive through the two subscriptions made in OnEnable; they
 * switch the card between its two states, set the offline flag and start the retry loop. Start
 * brings the screen in line with the present state and makes the first automatic attempt, while
 * Update copies chips, name and picture every frame. The flags in HomeState belong to the world,
 * so they outlast the panel.
 */
#include "ui/menu/main_menu_panel.h"

#include <algorithm>
#include <string>

#include "backend/backend_manager.h"
#include "backend/pref_manager.h"
#include "backend/resource_manager.h"
#include "backend/room_info.h"
#include "platform/engine/completion.h"
#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/engine/texture.h"
#include "platform/engine/ui/button.h"
#include "platform/engine/ui/image.h"
#include "platform/engine/ui/rect_transform.h"
#include "platform/engine/ui/text.h"
#include "platform/engine/world.h"
#include "platform/localisation/text_source.h"
#include "ui/menu/avatar_selection_panel.h"
#include "ui/menu/chip_offer.h"
#include "ui/menu/chip_text.h"
#include "ui/menu/log_in_group_panel.h"
#include "ui/menu/picture_texture.h"
#include "ui/menu/room_selection_panel.h"
#include "ui/menu/settings_panel.h"
#include "ui/menu/social_sign_in_panel.h"
#include "ui/menu/ui_manager.h"
#include "ui/pop_up_panel.h"
#include "ui/progress_panel.h"
#include "ui/shared_ui_manager.h"
#include "ui/ui_factory.h"
#include "ui/ui_theme.h"

namespace Menu {

namespace {

// What the home screen keeps for its world across returns to the menu.
struct HomeState {
    // Set once the first automatic log-in was started, or passed over on the first run, so a
    // return to the menu does not start it again.
    bool haveTryAutoLogIn = false;
    // True while the latest noted log-in result was a connection error; it drives the offline line
    // and keeps the retry loop going.
    bool offline = false;
};

// Needs a current world. The first call creates the state with both flags false.
HomeState& Home() {
    return Engine::World::RequireCurrent().GetOrCreate<HomeState>();
}

// The offline line's source: shown in the current language, written to the log in English.
std::string OfflineLine() {
    // Without a backend or a server name there is nothing to fill into the line, so a general
    // wording is used.
    BackendManager* backend = BackendManager::Instance();
    if (!backend || backend->ServerName().empty())
        return "Offline: cannot reach the server";
    return Localisation::FormattedSource("Offline: cannot reach {0}", backend->ServerName());
}

std::string OfflineLogLine() {
    BackendManager* backend = BackendManager::Instance();
    return "Offline: cannot reach " +
           (backend && !backend->ServerName().empty() ? backend->ServerName() : std::string("the server"));
}

// Shows a panel of the menu unless it is missing or already up (a second press while it is
// still open behind another is not a fault of the player).
void ShowPanel(ShowHidable* panel) {
    if (panel && !panel->Showing())
        panel->Show(true, nullptr);
}

// A pop-up that is already showing keeps its content: the message is dropped rather than written
// over it.
void SayNoTables() {
    PopUpPanel* popUp = SharedUIManager::PopUpPanel();
    if (!popUp || popUp->Showing())
        return;
    popUp->SetMViewModel({"No Tables",
                          "There is no table to play at right now. Please try again later.",
                          {{"OK", nullptr, PopUpPanel::ViewModel::Button::POSITIVE_COLOR}}});
    popUp->Show(true, nullptr);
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
    // Applies the known state to the widgets just stored, so the log-in button and the card are
    // right even if the state was set before they existed.
    SetLoggedIn(_loggedIn);
}

void MainMenuPanel::SetPlayParts(Engine::Image* profileImg, Engine::Text* chipsTxt,
                                 Engine::Button* singlePlayerBtn, Engine::Button* multiPlayerBtn) {
    _profileImg = Engine::HandleOf(profileImg);
    _chipsTxt = Engine::HandleOf(chipsTxt);
    _singlePlayerBtn = Engine::HandleOf(singlePlayerBtn);
    _multiPlayerBtn = Engine::HandleOf(multiPlayerBtn);
}

void MainMenuPanel::SetLoggedIn(bool value) {
    if (auto* button = _logInBtn.Get())
        button->GetGameObject().SetActive(!value);
    if (auto* group = _profileGroup.Get())
        group->SetActive(value);
    _loggedIn = value;
    // Starts the picture only when there is no task yet. A changed address is dealt with in
    // Update, which compares it with the task's own.
    if (value && !_profileImageTask) {
        const std::string url = ResourceManager::AvatarUrl(GetWorld());
        if (!url.empty())
            _profileImageTask.emplace(GetWorld(), url, true, false);
    }
}

void MainMenuPanel::OnClickSinglePlayer() {
    const auto rooms = ResourceManager::RoomInfos();
    if (rooms.empty()) {
        SayNoTables();
        return;
    }
    // Single play takes the first room of the list. Having exactly the room's chips is enough:
    // with 500 needed, 500 opens the table and 499 brings the chip offer.
    const Tavrin::Model::RoomInfo& room = rooms.front();
    if (ResourceManager::Coins(GetWorld()) < room.Chips()) {
        ChipOffer::OfferChips();
        return;
    }
    // The flag tells the opener which kind of table is wanted: false here, true for the room
    // picked in OnClickMultiPlayer.
    if (_tableOpener)
        _tableOpener(false, room.Id());
}

// The checks run in order: log-in first, then the smallest buy-in, then the room list. Each one
// that fails leads to its own panel and ends the press.
void MainMenuPanel::OnClickMultiPlayer() {
    BackendManager* backend = BackendManager::Instance();
    if (!backend || !backend->IsLogIn()) {
        OnClickLogIn();
        return;
    }
    if (ResourceManager::Coins(GetWorld()) < MIN_BUY_IN) {
        ChipOffer::OfferChips();
        return;
    }
    UIManager* manager = UIManager::Instance();
    ::RoomSelectionPanel* rooms = manager ? manager->RoomSelectionPanel() : nullptr;
    if (!rooms)
        return;
    // The listener is set before the panel is shown, so a choice has somewhere to go. It holds a
    // handle because the choice comes later, when this panel may be gone.
    rooms->SetRoomSelectedListener([self = Engine::HandleOf(this)](const std::string& roomId) {
        if (MainMenuPanel* panel = self.Get(); panel && panel->_tableOpener)
            panel->_tableOpener(true, roomId);
    });
    ShowPanel(rooms);
}

void MainMenuPanel::OnClickLogIn() {
    if (auto* manager = UIManager::Instance())
        ShowPanel(manager->LogInGroupPanel());
}

void MainMenuPanel::OnClickStore() {
    ChipOffer::ShowStore();
}

void MainMenuPanel::OnClickAvatar() {
    if (auto* manager = UIManager::Instance())
        ShowPanel(manager->AvatarSelectionPanel());
}

void MainMenuPanel::OnClickSettings() {
    if (auto* manager = UIManager::Instance())
        ShowPanel(manager->SettingsPanel());
}

// The leaderboard needs a logged-in player; otherwise the press opens the log-in choice, and the
// player has to press again afterwards.
void MainMenuPanel::OnClickLeadersboard() {
    BackendManager* backend = BackendManager::Instance();
    if (!backend || !backend->IsLogIn()) {
        OnClickLogIn();
        return;
    }
    if (auto* manager = UIManager::Instance())
        ShowPanel(manager->LeadersBoardPanel());
}

void MainMenuPanel::OnClickBonus() {
    if (auto* manager = UIManager::Instance())
        ShowPanel(manager->RoyaltyBonusPanel());
}

void MainMenuPanel::OnClickFriends() {
    BackendManager* backend = BackendManager::Instance();
    if (!backend || !backend->IsLogIn()) {
        OnClickLogIn();
        return;
    }
    if (auto* manager = UIManager::Instance())
        ShowPanel(manager->FriendsPanel());
}

void MainMenuPanel::OnClickConnectToSocial() {
    BackendManager* backend = BackendManager::Instance();
    if (!backend)
        return;
    // A retry comes back through this method while the indicator may still be up, hence the check
    // before showing it.
    if (auto* progress = SharedUIManager::ProgressPanel(); progress && !progress->Showing())
        progress->Show(true, nullptr);
    Menu::SocialSignInPanel* social =
        UIManager::Instance() ? UIManager::Instance()->SocialSignInPanel() : nullptr;
    if (social)
        social->SetRetry([self = Engine::HandleOf(this)] {
            if (MainMenuPanel* panel = self.Get())
                panel->OnClickConnectToSocial();
        });
    backend->ConnectToSocial(
        [socialPanel = Engine::HandleOf(social)](const std::optional<BackendError>& error) {
            // The sign-in panel is told the outcome on success and on failure alike, and the busy
            // indicator goes down in both cases.
            if (Menu::SocialSignInPanel* asked = socialPanel.Get())
                asked->Finish(error);
            if (auto* p = SharedUIManager::ProgressPanel(); p && p->Showing())
                p->Hide(true, nullptr);
        });
}

// Serves the log-in event and is also called by Start, so it reads the present state from the
// backend and does not assume a log-in has just happened.
void MainMenuPanel::BackendManagerOnLoggedIn() {
    BackendManager* backend = BackendManager::Instance();
    SetLoggedIn(backend && backend->IsLogIn());
    // A log-in reads the title data again, with its table kinds.
    UpdatePlayButtons();
    // A log-in proves the server was reached, so this clears the offline flag and hides the line.
    if (_loggedIn)
        NoteLogInResult(std::nullopt);
}

// Only a connection error means offline. Success and every other error count as an answer from the
// server and clear the flag.
void MainMenuPanel::NoteLogInResult(const std::optional<BackendError>& error) {
    HomeState& home = GetWorld().GetOrCreate<HomeState>();
    if (error && error->error == "ConnectionError") {
        // Logged only on the change to offline: three failed attempts in a row write one line, and
        // a new line follows only after the flag was cleared in between.
        if (!home.offline)
            GetWorld().GetLog().Write(OfflineLogLine());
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
        // The text is made anew each time the line is shown, so it follows the current language
        // and server name.
        if (offline)
            line->text = OfflineLine();
        line->GetGameObject().SetActive(offline);
    }
}

// Keeps to one loop at a time, since every failed attempt may lead here again through the log-in
// failed event. With no earlier log-in method there is nothing to repeat.
void MainMenuPanel::StartRetrying() {
    if (_retry.IsRunning() || BackendManager::LastLogInMethod() == LoginMethod::None)
        return;
    _retry = StartCoroutine(RetryAutoLogIn());
}

// Tries the automatic log-in again for as long as the game is offline. The waits double from
// FIRST_RETRY_SECONDS, so they are one, two, then four times that value, until LAST_RETRY_SECONDS
// caps them.
Engine::Task MainMenuPanel::RetryAutoLogIn() {
    double wait = FIRST_RETRY_SECONDS;
    while (GetWorld().GetOrCreate<HomeState>().offline) {
        co_await Engine::WaitForSecondsRealtime{wait};
        BackendManager* backend = BackendManager::Instance();
        // Checked after the wait, because the player may have logged in by hand in the meantime.
        if (!backend || backend->IsLogIn())
            co_return;
        // Turns the backend's callback into something the coroutine can await, so the next wait
        // starts only after this attempt has been answered.
        Engine::Completion<std::optional<BackendError>> attempt([backend](auto deliver) {
            backend->TryAutoLogIn([deliver](const std::optional<BackendError>& error) { deliver(error); });
        });
        const std::optional<BackendError> error = co_await attempt;
        // This sets the flag that the loop tests: success or an error other than a connection
        // error ends the loop.
        NoteLogInResult(error);
        wait = std::min(wait * 2, LAST_RETRY_SECONDS);
    }
}

void MainMenuPanel::OnEnable() {
    ShowHidable::OnEnable();
    // Subscribed on enabling and dropped in OnDisable, so a disabled panel does not react to
    // log-in events.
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
    // The line is made before the calls below, since ShowOffline and NoteLogInResult reach it
    // through the handle.
    Engine::Text* line =
        UiFactory::Label(GetGameObject(), "OfflineTxt", "", 20, UiTheme::BODY, Engine::TextAlign::Right);
    UiFactory::RectOf(line->GetGameObject()).Place({1, 0}, {1, 0}, {-36, 90}, {520, 28});
    line->wrap = false;
    line->minFontSize = 12;
    _offlineTxt = Engine::HandleOf(line);
    ShowOffline();
    BackendManagerOnLoggedIn();
    // The offline flag may come from an earlier visit to the menu, whose panel ran its own loop;
    // this one takes the retrying up again.
    if (GetWorld().GetOrCreate<HomeState>().offline && !_loggedIn)
        StartRetrying();
    // The first run opens the log-in choice instead of trying by itself, and marks the attempt as
    // made so that a return to the menu does not try either.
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
    // Set before the request, so an attempt that fails still counts. Further attempts after a
    // connection error belong to the retry loop.
    SetHaveTryAutoLogIn(true);
    // The error is ignored here because the result reaches the panel through its subscriptions.
    // The callback captures nothing, so it does not depend on this panel still being there.
    backend->TryAutoLogIn([](const std::optional<BackendError>&) {
        if (auto* p = SharedUIManager::ProgressPanel(); p && p->Showing())
            p->Hide(true, nullptr);
    });
}

void MainMenuPanel::Update() {
    // Chips are shown while logged out too, so they are updated before the check below.
    if (auto* chips = _chipsTxt.Get())
        chips->text = ChipText::Full(ResourceManager::Coins(GetWorld()));
    if (!_loggedIn)
        return;
    BackendManager* backend = BackendManager::Instance();
    if (!backend)
        return;
    const std::string url = ResourceManager::AvatarUrl(GetWorld());
    // An unchanged address keeps its task and picture; a new one, for instance after another
    // player logs in, replaces the task and starts a new download.
    if (!_profileImageTask || _profileImageTask->Url() != url)
        _profileImageTask.emplace(GetWorld(), url, true, false);
    if (auto* name = _nameTxt.Get())
        name->text = backend->PlayerName();
    ShowProfilePicture();
    // Offered only to players who logged in some other way than through the social network.
    if (auto* connect = _connectToSocialButton.Get())
        connect->GetGameObject().SetActive(backend->MLoginMethod() != LoginMethod::Social);
}

// Runs every frame, so the texture is made only when the picture object differs from the one last
// shown; on other frames the stored texture is used again.
void MainMenuPanel::ShowProfilePicture() {
    Engine::Image* image = _profileImg.Get();
    if (!image)
        return;
    std::shared_ptr<const Picture> picture =
        _profileImageTask && _profileImageTask->IsDone() ? _profileImageTask->Sprite() : nullptr;
    if (picture != _shownPicture) {
        _shownPicture = picture;
        _shownTexture = picture ? PictureTexture::Of(*picture) : nullptr;
    }
    // The chosen built-in avatar stands in while the download runs, and stays if it yields no
    // picture.
    image->texture =
        _shownTexture ? _shownTexture : PictureTexture::BuiltInAvatar(ResourceManager::SelectedAvatar());
}

// Without any table kinds both buttons are switched off. They come back when a later log-in event
// finds tables in the list.
void MainMenuPanel::UpdatePlayButtons() {
    const bool tables = !ResourceManager::RoomInfos().empty();
    for (auto* button : {_singlePlayerBtn.Get(), _multiPlayerBtn.Get()})
        if (button)
            button->interactable = tables;
}

}  // namespace Menu
