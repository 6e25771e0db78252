#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/event.h"
#include "platform/engine/handle.h"
#include "platform/engine/renderer.h"
#include "platform/engine/task.h"
#include "table/seat_presenter.h"

namespace Engine {
class AudioClip;
class RectTransform;
class Texture;
}  // namespace Engine

namespace Tavrin {

class Card;
class Player;

// The link between a seat and its seat view: it holds the card views, the bet pile, the chip
// stack and the chip template, runs the chip flights, and notices when its seat has gone and
// hides the view ELAPSED_TIME_FOR_HIDE_AFTER_DISCONNECT seconds later. The seat tells it what
// changed through the presenter interface. Lives on the seat view's object, next to PlayerUI.
class PlayerAdapter : public Engine::Component, public SeatPresenter {
  public:
    static constexpr float ELAPSED_TIME_FOR_HIDE_AFTER_DISCONNECT = 5.0f;
    static constexpr float CHIP_SPEED = 2.5f;
    static constexpr float CHIP_INTERVAL = 0.1f;

    // The view's parts, made by the table scene.
    struct Parts {
        std::vector<Card*> cards;
        Engine::GameObject* targetChip = nullptr;
        Engine::GameObject* catchTarget = nullptr;
        Engine::GameObject* chipPoint = nullptr;
        std::shared_ptr<Engine::Texture> chip;
        bool chipSound = true;
        // Flying pieces are drawn here (above every seat view); the view itself when none.
        Engine::GameObject* chipLayer = nullptr;
        Engine::Vec2 deck;
    };
    void SetParts(Parts parts);

    Tavrin::Player* Player() const { return _player.Get(); }
    void SetPlayer(Tavrin::Player* player);
    bool Active() const;
    void SetActive(bool active);
    bool Disconnected() const { return _disconnected; }
    void SetDisconnected(bool disconnected);

    const std::vector<Card*>& Cards() const { return _cards; }
    Engine::RectTransform* TargetChip() const;
    Engine::RectTransform* CatchTarget() const;
    Engine::RectTransform* ChipPoint() const;
    int CurrentOrLastPlayerId() const { return _currentOrLastPlayerId; }
    // Chip pieces in flight from this view now.
    int FlyingChips() const;

    void ShowToast(const std::string& text, float seconds) override;
    void BetChips(int pieces) override;
    void PushChips(int pieces) override;
    void WinChips(SeatPresenter* from, int pieces) override;
    void WinChips(PlayerAdapter* adapter, int pieces);
    void PlaySoundEffectIfCan(const std::shared_ptr<Engine::AudioClip>& clip);
    void StopAllSounds();

    // --- what the seat tells its view
    // The table controllers seat a player through the seat itself; the view shows up with it.
    void LinkPlayer(Tavrin::Player* player) override;
    void RefreshCards(const Tavrin::Player& player, bool faceUp) override;
    void HideCards() override;
    void PlayOneShot(Sound sound) override;
    void StopTurnSound() override { StopAllSounds(); }
    int LastSeatId() const override { return _currentOrLastPlayerId; }

    std::function<void(const std::string&, float)> ToastShowerDelegate;
    Engine::Event<> PlayerConnected;
    Engine::Event<> PlayerDisconnected;

  protected:
    void Update() override;
    void OnDisable() override;

  private:
    using StepCallback = std::function<void(int)>;
    Engine::Task MoveChips(int chips, Engine::Vec2 from, Engine::Vec2 to, StepCallback onStartChipMove,
                           StepCallback onStopChipMove);
    Engine::Task Move(Engine::Handle<Engine::GameObject> piece, Engine::Vec2 to, float speed,
                      std::function<void()> completed);
    void PlaceCards(int count);
    void SetTargetChipVisible(bool visible);
    void DropFlyingChips();

    std::vector<Card*> _cards;
    Engine::Handle<Engine::GameObject> _targetChip;
    Engine::Handle<Engine::GameObject> _catchTarget;
    Engine::Handle<Engine::GameObject> _chipPoint;
    Engine::Handle<Engine::GameObject> _chipLayer;
    std::shared_ptr<Engine::Texture> _chip;
    bool _chipSound = true;
    Engine::Vec2 _deck;

    Engine::Handle<Tavrin::Player> _player;
    float _timeLeftToHideAfterDisconnect = 0;
    bool _disconnected = false;
    int _currentOrLastPlayerId = -1;
    // Whether a seat was ever shown: seat ids may be negative (computer seats), so the id cannot say.
    bool _shownASeat = false;
    int _shownCards = 0;
    std::vector<Engine::Handle<Engine::GameObject>> _flying;
};

}  // namespace Tavrin
