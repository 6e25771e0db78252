#pragma once
#include <string>

#include "platform/engine/handle.h"
#include "platform/engine/singleton_in_scene.h"
#include "platform/engine/task.h"
#include "sessions/level_manager.h"

namespace Engine {
class Text;
}

class ShowHidable;

namespace Tavrin {

namespace SinglePlayer {
class GameOverPanel;
class LevelManager;
class MainMenuPanel;
}  // namespace SinglePlayer

// The table scene's heads-up display: it shows the in-table menu and the game-over panel of the
// mode and the table-state line in the middle of the table ("Waiting For Players!", the restart
// countdown), following the level manager's state every frame, and holds the online table's
// social panels (chat, friends list, seat invite buttons), which the program builds. A scene
// singleton.
class UIManager : public Engine::SingletonInScene<UIManager> {
  public:
    struct Parts {
        Engine::Text* toastTxt = nullptr;
        ShowHidable* connectingPanel = nullptr;
        SinglePlayer::GameOverPanel* singlePlayerGameOverPanel = nullptr;
        ShowHidable* multiPlayerGameOverPanel = nullptr;
        SinglePlayer::MainMenuPanel* singlePlayerMainMenuPanel = nullptr;
        ShowHidable* multiPlayerMainMenuPanel = nullptr;
    };
    // Sets the parts and shows the in-table menu of the mode.
    void SetParts(Parts parts);

    // The online table's panels of the social features; none at a single-player table.
    struct SocialPanels {
        ShowHidable* chatPanel = nullptr;
        ShowHidable* invitationPanel = nullptr;
        ShowHidable* invitationSeatPanel = nullptr;
    };
    void SetSocialPanels(SocialPanels panels);
    ShowHidable* ChatPanel() const { return _chatPanel.Get(); }
    ShowHidable* InvitationPanel() const { return _invitationPanel.Get(); }
    ShowHidable* InvitationSeatPanel() const { return _invitationSeatPanel.Get(); }
    // Offers the seat invite buttons, once the local seat is taken.
    void ShowInvitationSeatPanel();

    LevelManager::State LevelManagerState() const { return _levelManagerState; }
    void SetLevelManagerState(LevelManager::State state);
    SinglePlayer::LevelManager* SinglePlayerLevelManager() const;
    SinglePlayer::GameOverPanel* SinglePlayerGameOverPanel() const {
        return _singlePlayerGameOverPanel.Get();
    }
    static bool IsMultiPlayer();

    // Puts text into the table-state line and shows it; hides it after `seconds` when that is 0
    // or more, a negative value leaves it up.
    void ShowToast(const std::string& text, float seconds);
    void HideToast();
    const std::string& ToastText() const;
    bool ToastShowing() const;

  protected:
    void Update() override;

  private:
    void OnStateChanged();
    std::string CountdownText() const;
    Engine::Task HideLater(float seconds);

    Engine::Text* _toastTxt = nullptr;
    Engine::Handle<ShowHidable> _connectingPanel;
    Engine::Handle<SinglePlayer::GameOverPanel> _singlePlayerGameOverPanel;
    Engine::Handle<ShowHidable> _multiPlayerGameOverPanel;
    Engine::Handle<SinglePlayer::MainMenuPanel> _singlePlayerMainMenuPanel;
    Engine::Handle<ShowHidable> _multiPlayerMainMenuPanel;
    Engine::Handle<ShowHidable> _chatPanel;
    Engine::Handle<ShowHidable> _invitationPanel;
    Engine::Handle<ShowHidable> _invitationSeatPanel;
    LevelManager::State _levelManagerState = LevelManager::State::None;
    Engine::TaskHandle _hide;
};

}  // namespace Tavrin
