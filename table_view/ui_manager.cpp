/*
 * Follows the level manager frame by frame and turns its state into the table's message line and
 * the game-over panel. Update copies the state; a change goes through OnStateChanged, which clears
 * the old message, while the countdown is refreshed on each frame of the Starting state. Messages
 * go through ShowToast and HideToast, which share one text object and one hide timer. SetParts has
 * to come first, since without a text the toasts do nothing.
 */
#include "table_view/ui_manager.h"

#include <cmath>

#include "platform/engine/game_object.h"
#include "platform/engine/ui/text.h"
#include "platform/localisation/text_source.h"
#include "sessions/game_manager.h"
#include "sessions/single_player/level_manager.h"
#include "table/player.h"
#include "table_view/single_player/game_over_panel.h"
#include "table_view/single_player/main_menu_panel.h"

namespace Tavrin {

namespace {
// ToastText returns a reference, so its fallback has to outlive the call.
const std::string EMPTY;
}

void UIManager::SetParts(Parts parts) {
    _toastTxt = parts.toastTxt;
    _connectingPanel = Engine::HandleOf(parts.connectingPanel);
    _singlePlayerGameOverPanel = Engine::HandleOf(parts.singlePlayerGameOverPanel);
    _multiPlayerGameOverPanel = Engine::HandleOf(parts.multiPlayerGameOverPanel);
    _singlePlayerMainMenuPanel = Engine::HandleOf(parts.singlePlayerMainMenuPanel);
    _multiPlayerMainMenuPanel = Engine::HandleOf(parts.multiPlayerMainMenuPanel);
    if (_toastTxt)
        _toastTxt->GetGameObject().SetActive(false);
    // The two panels have different types, so one is cast to the shared base to give the
    // conditional a single type.
    ShowHidable* menu = IsMultiPlayer() ? _multiPlayerMainMenuPanel.Get()
                                        : static_cast<ShowHidable*>(_singlePlayerMainMenuPanel.Get());
    if (menu && !menu->Showing())
        menu->Show(true, nullptr);
}

bool UIManager::IsMultiPlayer() {
    return GameManager::MultiPlayer();
}

SinglePlayer::LevelManager* UIManager::SinglePlayerLevelManager() const {
    // Null when there is no level manager or it is of another kind.
    return dynamic_cast<SinglePlayer::LevelManager*>(LevelManager::Instance(GetWorld()));
}

void UIManager::SetLevelManagerState(LevelManager::State state) {
    // Update calls this every frame; without the test the toast would be hidden and shown again
    // each time.
    if (state == _levelManagerState)
        return;
    _levelManagerState = state;
    OnStateChanged();
}

std::string UIManager::CountdownText() const {
    auto* level = LevelManager::Instance(GetWorld());
    if (!level || level->TimeLeftToRestart() <= 0)
        return "";
    // Rounds up, so 2.1 seconds left reads 3 and the last fraction still reads 1, not 0.
    const int seconds = static_cast<int>(std::ceil(level->TimeLeftToRestart()));
    return Localisation::LocalisedFormat(
        level->GameCount() != 0 ? "Next Game Starting in {0}" : "Game Starting in {0}",
        std::to_string(seconds));
}

void UIManager::OnStateChanged() {
    HideToast();
    switch (_levelManagerState) {
        case LevelManager::State::Waiting:
            // A negative time sets no timer, so the message stays until the state changes.
            ShowToast("Waiting For Players!", -1);
            break;
        case LevelManager::State::None:
        case LevelManager::State::Starting:  // the countdown follows in Update
        case LevelManager::State::Playing:
        case LevelManager::State::Over:
            break;
    }
}

void UIManager::Update() {
    auto* level = LevelManager::Instance(GetWorld());
    if (!level)
        return;
    SetLevelManagerState(level->CurrentState());
    if (_levelManagerState == LevelManager::State::Starting && _toastTxt) {
        // Before the countdown reaches this client, and at its very end, there is nothing to say:
        // no empty plate.
        const std::string countdown = CountdownText();
        if (countdown.empty())
            HideToast();
        else if (!ToastShowing() || _toastTxt->text != countdown)
            ShowToast(countdown, -1);
    }

    Player* mine = level->MyPlayer();
    if (!mine)
        return;
    if (!IsMultiPlayer()) {
        // The count includes the local player, so 1 or less means no opponent is left.
        int alive = 0;
        for (auto* seat : level->Players())
            if (seat && seat->Status() != PlayerStatus::GameOver)
                ++alive;
        auto* panel = _singlePlayerGameOverPanel.Get();
        if ((mine->Status() == PlayerStatus::GameOver || alive <= 1) && panel && !panel->Showing())
            panel->Show(true, nullptr);
    } else if (mine->Status() == PlayerStatus::GameOver) {
        auto* panel = _multiPlayerGameOverPanel.Get();
        if (panel && !panel->Showing())
            panel->Show(true, nullptr);
    }
}

void UIManager::ShowToast(const std::string& text, float seconds) {
    if (!_toastTxt)
        return;
    // An older timer would cut the new message short: a 3 second toast followed by another after 2
    // seconds would hide the second one after 1.
    if (_hide.IsRunning())
        StopCoroutine(_hide);
    _toastTxt->text = text;
    _toastTxt->GetGameObject().SetActive(true);
    if (seconds >= 0)
        _hide = StartCoroutine(HideLater(seconds));
}

Engine::Task UIManager::HideLater(float seconds) {
    co_await Engine::WaitForSeconds{seconds};
    HideToast();
}

void UIManager::HideToast() {
    if (_toastTxt)
        _toastTxt->GetGameObject().SetActive(false);
}

const std::string& UIManager::ToastText() const {
    return _toastTxt ? _toastTxt->text : EMPTY;
}

bool UIManager::ToastShowing() const {
    return _toastTxt && _toastTxt->GetGameObject().ActiveSelf();
}

}  // namespace Tavrin
