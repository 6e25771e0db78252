#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/event.h"
#include "platform/engine/handle.h"
#include "platform/engine/task.h"
#include "table/player_round_status.h"
#include "table/player_status.h"

namespace Engine {
class CanvasGroup;
class Image;
class Text;
class Texture;
}  // namespace Engine

namespace Tavrin {

class Player;
class PlayerAdapter;
struct BetResult;
class TurnIndicator;

// The texts, picture, visibility rules, toast and chat bubble of a seat view, refreshed every
// frame from the seat's state. Lives on the seat view's object, next to its PlayerAdapter.
class PlayerUI : public Engine::Component {
  public:
    static constexpr float CHAT_SECONDS = 10;
    static constexpr float FADE_IN_RATE = 6;
    static constexpr float FADE_OUT_RATE = 3;

    // The view's parts, made by the table scene.
    struct Parts {
        Engine::GameObject* bankerEffect = nullptr;
        Engine::Text* playerNameText = nullptr;
        Engine::Text* playerBalanceText = nullptr;
        Engine::Text* playerBetText = nullptr;
        Engine::Text* handResultTxt = nullptr;
        Engine::Image* playerPhotoImg = nullptr;
        TurnIndicator* turnIndicator = nullptr;
        Engine::Text* playerStatusText = nullptr;
        Engine::Text* playerRoundStatusText = nullptr;
        Engine::Text* toastTxt = nullptr;
        Engine::GameObject* chatMessageGroup = nullptr;
        Engine::Text* chatMessageText = nullptr;
        std::vector<std::shared_ptr<Engine::Texture>> sampleIcons;
        // Elements that are shown and hidden with a text (its backing plate).
        Engine::GameObject* betPlate = nullptr;
        Engine::GameObject* handResultPlate = nullptr;
        // The local player's running total while the hand is open, and its plate.
        Engine::Text* handTotalText = nullptr;
        Engine::GameObject* handTotalPlate = nullptr;
    };
    static constexpr float RESULT_TOAST_SECONDS = 3;
    void SetParts(Parts parts);

    Tavrin::Player* Player() const { return _player.Get(); }
    // A view shows one seat at a time: writing while a seat that still exists is shown is
    // refused (false) with a log line.
    bool SetPlayer(Tavrin::Player* player);
    PlayerAdapter* Adapter() const { return _adapter; }
    // Set once; a second write is refused (false).
    bool SetAdapter(PlayerAdapter* adapter);
    std::shared_ptr<Engine::Texture> Photo() const;
    void SetPhoto(std::shared_ptr<Engine::Texture> photo);
    bool Turning() const;
    void SetTurning(bool turning);
    Tavrin::PlayerStatus PlayerStatus() const { return _playerStatus; }
    PlayerRoundStatus RoundStatus() const { return _roundStatus; }
    const std::vector<std::shared_ptr<Engine::Texture>>& SampleIcons() const { return _sampleIcons; }

    void OnToastShow(const std::string& text, float seconds);
    void HideToast();

    // The name shown for the seat: the player's own name on the local seat when logged in.
    std::string ShownName() const;
    // The local seat's result in words with the chips won or lost ("You won 300").
    static std::string ResultToast(const BetResult& result, int bet);

    // What the view shows now, for tests.
    float Opacity() const;
    bool ChatShowing() const;
    std::string ChatText() const;
    std::string ToastText() const;

  protected:
    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void Update() override;

  private:
    void UpdateUIVisibility();
    void UpdateUI();
    void PickPlaceholder();
    void OnGotMessage(const std::string& text);
    void NoticeResult();
    int BankerWorth() const;
    void UpdateHandTotal();
    Engine::Task Fade(float target, float rate);
    Engine::Task ChatBubble(std::string text);
    Engine::Task HideToastLater(float seconds);

    Engine::Handle<Engine::GameObject> _bankerEffect;
    Engine::Text* _playerNameText = nullptr;
    Engine::Text* _playerBalanceText = nullptr;
    Engine::Text* _playerBetText = nullptr;
    Engine::Text* _handResultTxt = nullptr;
    Engine::Image* _playerPhotoImg = nullptr;
    TurnIndicator* _turnIndicator = nullptr;
    Engine::Text* _playerStatusText = nullptr;
    Engine::Text* _playerRoundStatusText = nullptr;
    Engine::Text* _toastTxt = nullptr;
    Engine::GameObject* _chatMessageGroup = nullptr;
    Engine::Text* _chatMessageText = nullptr;
    Engine::GameObject* _betPlate = nullptr;
    Engine::GameObject* _handResultPlate = nullptr;
    Engine::Text* _handTotalText = nullptr;
    Engine::GameObject* _handTotalPlate = nullptr;
    std::vector<std::shared_ptr<Engine::Texture>> _sampleIcons;

    Engine::Handle<Tavrin::Player> _player;
    PlayerAdapter* _adapter = nullptr;
    Tavrin::PlayerStatus _playerStatus = Tavrin::PlayerStatus::Disconnected;
    PlayerRoundStatus _roundStatus = PlayerRoundStatus::None;
    Engine::CanvasGroup* _canvasGroup = nullptr;
    Engine::TaskHandle _chatTask;
    Engine::TaskHandle _fadeTask;
    Engine::TaskHandle _hideTask;
    bool _firstBubble = true;
    bool _photoFromUrl = false;
    bool _resultSounded = false;
    int _balanceAtRoundStart = 0;  // what the local banker held, for its result
    Engine::Subscription _connected;
    Engine::Subscription _gotMessage;
};

}  // namespace Tavrin
