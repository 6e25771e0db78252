#pragma once
// The home screen: the log-in button while logged out, the profile block with the player's
// picture and name (and, unless they came through the social network, a button that links the
// account to it) while logged in, the chip count, the play buttons with their chip checks and
// the buttons that open the other panels. On its first frame it opens the log-in choice (first
// run) or tries the automatic log-in once per run of its world. While the server cannot be reached
// it shows a quiet "Offline" line and, when a log-in method is remembered, retries the
// automatic log-in in the background with a growing pause. Owned by the menu scene.

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "backend/image_task.h"
#include "platform/backend/backend_error.h"
#include "platform/engine/event.h"
#include "platform/engine/handle.h"
#include "platform/engine/task.h"
#include "ui/show_hidable.h"

namespace Engine {
class Button;
class Image;
class Text;
class Texture;
}  // namespace Engine

namespace Menu {

class MainMenuPanel : public ShowHidable {
  public:
    // The first wait before a background retry, doubled after each failure up to the last.
    static constexpr double FIRST_RETRY_SECONDS = 2;
    static constexpr double LAST_RETRY_SECONDS = 60;
    // The chips an online table asks of a player, as the table engine's minimum buy-in.
    static constexpr int MIN_BUY_IN = 3000;

    // Once per run of the current world: an automatic log-in was tried or the first-run choice
    // shown.
    static bool HaveTryAutoLogIn();
    static void SetHaveTryAutoLogIn(bool value);
    // The preference "FirstTime", true until the first run has offered the log-in choice.
    static bool FirstTime();
    static void SetFirstTime(bool value);

    // Opens a table: single-player or online, of the table kind with this id.
    using TableOpener = std::function<void(bool multiPlayer, const std::string& roomInfoId)>;

    void SetParts(Engine::Button* logInBtn, Engine::GameObject* profileGroup, Engine::Text* nameTxt,
                  Engine::Button* connectToSocialButton);
    // The picture of the profile block, the chip count and the two play buttons.
    void SetPlayParts(Engine::Image* profileImg, Engine::Text* chipsTxt, Engine::Button* singlePlayerBtn,
                      Engine::Button* multiPlayerBtn);
    void SetTableOpener(TableOpener opener) { _tableOpener = std::move(opener); }
    Engine::Image* ProfileImg() const { return _profileImg.Get(); }
    const ImageTask* ProfileImageTask() const { return _profileImageTask ? &*_profileImageTask : nullptr; }

    bool LoggedIn() const { return _loggedIn; }
    void SetLoggedIn(bool value);
    // The line "Offline: cannot reach <server>", built on the first frame.
    Engine::Text* OfflineTxt() const { return _offlineTxt.Get(); }

    void OnClickSinglePlayer();
    void OnClickMultiPlayer();
    void OnClickLogIn();
    void OnClickStore();
    void OnClickConnectToSocial();
    void OnClickAvatar();
    void OnClickSettings();
    void OnClickLeadersboard();
    void OnClickBonus();
    // The friends panel while logged in, the log-in choice otherwise.
    void OnClickFriends();
    void BackendManagerOnLoggedIn();

  protected:
    void OnEnable() override;
    void OnDisable() override;
    void Start() override;
    void Update() override;

  private:
    // Remembers a failed log-in: a connection error shows the offline line (and logs it once
    // per outage), anything else hides it.
    void NoteLogInResult(const std::optional<BackendError>& error);
    void ShowOffline();
    void StartRetrying();
    Engine::Task RetryAutoLogIn();
    void ShowProfilePicture();
    // Without a table kind play cannot start: the buttons say so instead of failing.
    void UpdatePlayButtons();

    Engine::Handle<Engine::Button> _logInBtn;
    Engine::Handle<Engine::GameObject> _profileGroup;
    Engine::Handle<Engine::Text> _nameTxt;
    Engine::Handle<Engine::Button> _connectToSocialButton;
    Engine::Handle<Engine::Text> _offlineTxt;
    Engine::Handle<Engine::Image> _profileImg;
    Engine::Handle<Engine::Text> _chipsTxt;
    Engine::Handle<Engine::Button> _singlePlayerBtn;
    Engine::Handle<Engine::Button> _multiPlayerBtn;
    std::optional<ImageTask> _profileImageTask;
    // The downloaded picture of the task, made into a texture once.
    std::shared_ptr<const Picture> _shownPicture;
    std::shared_ptr<Engine::Texture> _shownTexture;
    TableOpener _tableOpener;
    Engine::TaskHandle _retry;
    bool _loggedIn = false;
    Engine::Subscription _loggedInSubscription;
    Engine::Subscription _logInFailedSubscription;
};

}  // namespace Menu
