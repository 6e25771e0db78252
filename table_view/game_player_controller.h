#pragma once
#include <string>
#include <vector>

#include "platform/engine/event.h"
#include "platform/engine/fwd.h"
#include "platform/engine/handle.h"
#include "table/game_play_status.h"
#include "table/player_controller.h"

namespace Engine {
class Button;
class Slider;
class Text;
}  // namespace Engine

namespace Tavrin {

class AIPlayerController;
class CatchTileUI;

// The human's action panel at the table: the bet slider with its label and the bet button for
// the betting window; draw and stand for the human's turn; and, for the banker, catch all and
// one catch tile per standing player. Shown exactly while the local seat's betting window or
// turn is open, with only the controls the rules allow at that moment. One per table scene, on
// an object that stays active while the panel itself comes and goes; SetAsLocalPlayer makes it
// the local seat's controller. Every action is checked against the seat's state when it is
// taken, so a second press, or a press on a control that is going away, does nothing.
class GamePlayerController : public PlayerController {
  public:
    struct Parts {
        Engine::GameObject* panel = nullptr;
        Engine::Slider* betSlider = nullptr;
        Engine::Text* betTxt = nullptr;
        Engine::Button* betButton = nullptr;
        Engine::Button* standButton = nullptr;
        Engine::Button* drawButton = nullptr;
        Engine::Button* catchAllBtn = nullptr;
        Engine::GameObject* riseSliderGroup = nullptr;
        std::vector<CatchTileUI*> catchTileUis;
        // The one-line hint above the bar and its plate; it stays up while the panel itself is
        // hidden.
        Engine::Text* hintTxt = nullptr;
        Engine::GameObject* hintPlate = nullptr;
    };

    // Keys that do what the buttons do; none of them is one of the debugging keys.
    static constexpr char BET_KEY = 'b';
    static constexpr char DRAW_KEY = 'd';
    static constexpr char STAND_KEY = 't';
    static constexpr const char* DRAW_HINT = "Draw to 16";
    static constexpr const char* NO_BET_HINT = "No bet in time this round";
    static constexpr float NO_BET_HINT_SECONDS = 5;

    // Which controls the rules allow a seat now.
    struct Controls {
        bool betGroup = false;
        bool stand = false;
        bool draw = false;
        bool catchAll = false;
        bool catchTiles = false;
        bool operator==(const Controls&) const = default;
    };
    static Controls ControlsFor(bool banker, GamePlayStatus status, int points);

    // The one panel of the world's table scene, or none. Without a world: of the world whose
    // frame, scene load or Scope runs on this thread, and none when there is no such world.
    static GamePlayerController* Instance(Engine::World& world);
    static GamePlayerController* Instance();

    void SetParts(Parts parts);
    // The computer routine plays the seat while the panel shows what it could do.
    void SetAutoPlay(bool autoPlay);
    bool AutoPlay() const { return _autoPlay; }

    bool Active() const override;
    void SetActive(bool active) override;
    int CurrentBet() const { return _currentBet; }
    void SetCurrentBet(int bet);

    // --- the controls' handlers
    void OnSliderMoved(float value);
    void OnClickBet();
    void OnClickStand();
    void OnClickDraw();
    void OnClickCatchAll();
    void OnCatchTileClicked(CatchTileUI& tile);

    void RefreshUI();
    void RefreshBetSlider();
    void RefreshCatchTiles();

    const Controls& Shown() const { return _shown; }
    // The hint shown now, or an empty text.
    std::string Hint() const;
    // Whether the card of the last Draw has been dealt and has landed in front of the seat.
    bool DrawnCardLanded() const;
    const std::vector<CatchTileUI*>& CatchTiles() const { return _catchTileUis; }

  protected:
    void Awake() override;
    void OnDestroy() override;
    void Update() override;

  private:
    bool SeatCanAct() const;
    void ApplyControls(const Controls& controls);
    void HandleKeys();
    void WatchBettingWindow();
    void RefreshHint();
    void SetHint(const std::string& text);

    Engine::Handle<Engine::GameObject> _panel;
    Engine::Slider* _betSlider = nullptr;
    Engine::Text* _betTxt = nullptr;
    Engine::Button* _betButton = nullptr;
    Engine::Button* _standButton = nullptr;
    Engine::Button* _drawButton = nullptr;
    Engine::Button* _catchAllBtn = nullptr;
    Engine::GameObject* _riseSliderGroup = nullptr;
    Engine::Text* _hintTxt = nullptr;
    Engine::GameObject* _hintPlate = nullptr;
    std::vector<CatchTileUI*> _catchTileUis;
    std::vector<Engine::Subscription> _tileClicks;

    int _currentBet = 0;
    std::size_t _currentPlayerCards = 0;
    bool _drawAsked = false;  // a card asked for by Draw has not landed yet
    std::size_t _cardsBeforeDraw = 0;
    bool _bettingOpen = false;    // the local seat's betting window opened this round
    double _noBetHintUntil = -1;  // on the game clock
    bool _active = false;
    bool _autoPlay = false;
    AIPlayerController* _ai = nullptr;
    Controls _shown;
};

}  // namespace Tavrin
