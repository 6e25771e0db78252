/*
 * Runs the local human's controls from the seat's and banker's state. RefreshUI asks ControlsFor
 * what is allowed and ApplyControls both shows it and stores it in _shown, which click handlers
 * and keys then check before they act on the seat. Update polls for new cards, landed draws, keys
 * and the closing of the betting window. Awake must register the panel before Instance can find
 * it, and SetParts must supply the widgets before anything can be shown.
 */
#include "table_view/game_player_controller.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/engine/game_object.h"
#include "platform/engine/input.h"
#include "platform/engine/invalid_operation.h"
#include "platform/engine/ui/button.h"
#include "platform/engine/ui/event_system.h"
#include "platform/engine/ui/input_field.h"
#include "platform/engine/ui/slider.h"
#include "platform/engine/ui/text.h"
#include "platform/engine/world.h"
#include "table/ai_player_controller.h"
#include "table/banker.h"
#include "table/player.h"
#include "table/player_extensions.h"
#include "table_view/card.h"
#include "table_view/catch_tile_ui.h"
#include "table_view/player_adapter.h"

namespace Tavrin {

namespace {

// The world's one panel.
struct PanelSlot {
    // A handle and not a plain pointer, read through Get(), with null meaning that no panel is
    // registered.
    Engine::Handle<GamePlayerController> panel;
};

// Accepts null, so optional parts need no checks at the call sites, and skips the call when the
// state already matches.
void Show(Engine::GameObject* object, bool visible) {
    if (object && object->ActiveSelf() != visible)
        object->SetActive(visible);
}

void Show(Engine::Component* component, bool visible) {
    if (component)
        Show(&component->GetGameObject(), visible);
}

}  // namespace

// Pure function of its arguments. Outside betting, a non-banker with 15 points gets only draw,
// with 17 both draw and stand, and with 21 only stand. A banker with 18 gets draw, catch all and
// the tiles, but never the bet group or stand.
GamePlayerController::Controls GamePlayerController::ControlsFor(bool banker, GamePlayStatus status,
                                                                 int points) {
    Controls controls;
    const bool betting = status == GamePlayStatus::Betting;
    controls.catchTiles = banker && points > 15;
    controls.betGroup = !banker && betting;
    controls.stand = !banker && !betting && points > 15;
    controls.draw = !betting && points <= 20;
    controls.catchAll = banker && points > 15;
    return controls;
}

GamePlayerController* GamePlayerController::Instance() {
    Engine::World* world = Engine::World::Current();
    return world ? Instance(*world) : nullptr;
}

GamePlayerController* GamePlayerController::Instance(Engine::World& world) {
    auto* slot = world.Find<PanelSlot>();
    return slot ? slot->panel.Get() : nullptr;
}

void GamePlayerController::Awake() {
    // One panel per world: a second one throws before it can replace the slot or the local
    // controller.
    if (Instance(GetWorld()))
        throw Engine::InvalidOperation("Duplicated");
    GetWorld().GetOrCreate<PanelSlot>().panel = Engine::HandleOf(this);
    LocalController::Set(GetWorld(), this);
}

void GamePlayerController::OnDestroy() {
    // Only the registered panel clears the slot, so destroying another instance leaves the
    // registration alone.
    if (Instance(GetWorld()) == this)
        GetWorld().GetOrCreate<PanelSlot>().panel = {};
}

// Listeners are added and never removed here, so this is meant to run once per set of widgets; a
// repeat would make one click call its handler twice.
void GamePlayerController::SetParts(Parts parts) {
    _panel = parts.panel ? parts.panel->GetHandle() : Engine::Handle<Engine::GameObject>{};
    _betSlider = parts.betSlider;
    _betTxt = parts.betTxt;
    _betButton = parts.betButton;
    _standButton = parts.standButton;
    _drawButton = parts.drawButton;
    _catchAllBtn = parts.catchAllBtn;
    _riseSliderGroup = parts.riseSliderGroup;
    _hintTxt = parts.hintTxt;
    _hintPlate = parts.hintPlate;
    _catchTileUis = std::move(parts.catchTileUis);

    if (_betSlider)
        _betSlider->onValueChanged.AddListener([this](float value) { OnSliderMoved(value); });
    if (_betButton)
        _betButton->onClick.AddListener([this] { OnClickBet(); });
    if (_standButton)
        _standButton->onClick.AddListener([this] { OnClickStand(); });
    if (_drawButton)
        _drawButton->onClick.AddListener([this] { OnClickDraw(); });
    if (_catchAllBtn)
        _catchAllBtn->onClick.AddListener([this] { OnClickCatchAll(); });
    for (auto* tile : _catchTileUis) {
        // The subscriptions are kept in a member so that they last beyond this loop.
        _tileClicks.push_back(
            tile->Clicked.Subscribe([this](CatchTileUI& clicked) { OnCatchTileClicked(clicked); }));
        tile->SetActive(false);
    }
    // SetActive may have been called before the parts arrived, so the panel takes over the state
    // remembered in _active.
    Show(_panel.Get(), _active);
    ApplyControls({});
}

void GamePlayerController::SetAutoPlay(bool autoPlay) {
    _autoPlay = autoPlay;
    if (autoPlay && !_ai)
        _ai = GetGameObject().AddComponent<AIPlayerController>();
}

bool GamePlayerController::Active() const {
    return _active;
}

// The controls are recomputed only on the change from inactive to active; a repeated true leaves
// them as they are. Going inactive clears _shown as well, so handlers and keys refuse from then
// on.
void GamePlayerController::SetActive(bool active) {
    const bool changed = active != _active;
    _active = active;
    Show(_panel.Get(), active);
    if (active && changed)
        RefreshUI();
    if (!active)
        ApplyControls({});
    if (_ai) {
        // The computer routine is given the current seat before it is switched on, so it does not
        // start on an earlier one.
        _ai->SetPlayer(Player());
        _ai->SetActive(active);
    }
}

void GamePlayerController::SetCurrentBet(int bet) {
    _currentBet = bet;
    if (_betTxt)
        _betTxt->text = std::to_string(bet) + "$";
}

// Common guard of the action handlers. It includes the null check on the seat, which is why they
// may dereference the seat after it passes.
bool GamePlayerController::SeatCanAct() const {
    auto* seat = Player();
    return _active && seat && seat->Turning() && seat->RoundStatus() != PlayerRoundStatus::Resulted;
}

// --- handlers

void GamePlayerController::OnSliderMoved(float value) {
    auto* banker = Banker();
    const int minBet = banker ? banker->MinBet() : 0;
    // Rounds down to a multiple of the minimum bet: with a minimum of 10, a slider value of 37.6
    // becomes 37, then 37 / 10 * 10 = 30. A missing banker or a minimum of zero gives 0, which
    // avoids the division and which OnClickBet refuses.
    const int whole = static_cast<int>(std::floor(value));
    SetCurrentBet(minBet > 0 ? whole / minBet * minBet : 0);
}

void GamePlayerController::OnClickBet() {
    auto* seat = Player();
    auto* banker = Banker();
    if (!SeatCanAct() || !_shown.betGroup || !banker || banker->PlayStatus() != GamePlayStatus::Betting ||
        seat->RoundStatus() != PlayerRoundStatus::Betting || _currentBet <= 0)
        return;
    // Cleared before the seat is told, so a second press, or one made while Bet is running, fails
    // the check above. The next RefreshUI computes it afresh.
    _shown.betGroup = false;
    seat->Bet(_currentBet);
}

void GamePlayerController::OnClickStand() {
    auto* seat = Player();
    if (!SeatCanAct() || !_shown.stand || seat->RoundStatus() == PlayerRoundStatus::Standing)
        return;
    _shown.stand = false;
    seat->Stand();
}

// True when no draw is pending. Otherwise the seat must hold more cards than before the draw, so
// after asking with two cards it waits for a third, and no active card in the view may still be
// moving. A seat whose view is not a PlayerAdapter is judged by the count alone.
bool GamePlayerController::DrawnCardLanded() const {
    if (!_drawAsked)
        return true;
    auto* seat = Player();
    if (!seat || seat->Cards().size() <= _cardsBeforeDraw)
        return false;
    if (auto* view = dynamic_cast<PlayerAdapter*>(seat->PlayerAdapter()))
        for (const Card* card : view->Cards())
            if (card->Active() && card->Moving())
                return false;
    return true;
}

void GamePlayerController::OnClickDraw() {
    auto* seat = Player();
    // A card asked for and not yet dealt is not asked for again, and a second click while it
    // flies in is dropped: the player decides on the card in front of them, not on a guess.
    if (!SeatCanAct() || !_shown.draw || seat->RoundStatus() == PlayerRoundStatus::Drawing ||
        seat->RoundStatus() == PlayerRoundStatus::Standing || !DrawnCardLanded())
        return;
    // The count is taken before Draw, because a card dealt during the call would otherwise be
    // counted as already held and the wait would not end with it.
    _drawAsked = true;
    _cardsBeforeDraw = seat->Cards().size();
    seat->Draw();
    // Draw may close the turn and deactivate this panel, so _active is read again before
    // refreshing.
    if (_active)
        RefreshUI();
}

void GamePlayerController::OnClickCatchAll() {
    auto* seat = Player();
    if (!SeatCanAct() || !_shown.catchAll || !seat->IsBanker())
        return;
    _shown.catchAll = false;
    seat->CatchAllPlayers();
    if (_active)
        RefreshUI();
}

void GamePlayerController::OnCatchTileClicked(CatchTileUI& tile) {
    auto* seat = Player();
    auto* other = tile.Player();
    if (!SeatCanAct() || !_shown.catchTiles || !seat->IsBanker() || !tile.Active() || !other ||
        other->RoundStatus() != PlayerRoundStatus::Standing)
        return;
    // The tile goes first so that it cannot be pressed again during the catch; the refresh
    // afterwards hides tiles whose players no longer stand.
    tile.SetActive(false);
    seat->CatchPlayer(other);
    RefreshCatchTiles();
}

// --- refresh

void GamePlayerController::ApplyControls(const Controls& controls) {
    _shown = controls;
    Show(_betButton, controls.betGroup);
    Show(_riseSliderGroup, controls.betGroup);
    Show(_standButton, controls.stand);
    Show(_drawButton, controls.draw);
    Show(_catchAllBtn, controls.catchAll);
    // Only hides tiles. Showing them needs a player for each, which RefreshUI assigns.
    if (!controls.catchTiles)
        for (auto* tile : _catchTileUis)
            tile->SetActive(false);
}

void GamePlayerController::RefreshUI() {
    auto* seat = Player();
    auto* banker = Banker();
    if (!seat || !banker) {
        ApplyControls({});
        return;
    }
    // Remembered so that Update can tell when a further card has changed the points.
    _currentPlayerCards = seat->Cards().size();
    const Controls controls = ControlsFor(seat->IsBanker(), banker->PlayStatus(), seat->Points());
    if (controls.catchTiles) {
        // Tiles are paired with the other playing seats in order and the surplus is hidden: with
        // four tiles and two players, the last two go dark. Too few tiles throws, since some
        // player could not be caught singly. RefreshCatchTiles below then removes those not
        // standing.
        const auto others = banker->PlayingOtherPlayersInOrder();
        if (others.size() > _catchTileUis.size())
            throw Engine::InvalidOperation("Not Enough CatchTileUIs");
        for (std::size_t i = 0; i < _catchTileUis.size(); ++i) {
            if (i < others.size()) {
                _catchTileUis[i]->SetPlayer(others[i]);
                _catchTileUis[i]->SetActive(true);
            } else {
                _catchTileUis[i]->SetActive(false);
            }
        }
    }
    ApplyControls(controls);
    if (controls.betGroup)
        RefreshBetSlider();
    if (controls.catchTiles)
        RefreshCatchTiles();
}

void GamePlayerController::RefreshBetSlider() {
    auto* seat = Player();
    auto* banker = Banker();
    if (!seat || !banker)
        return;
    const int minBet = banker->MinBet();
    const int others = banker->OtherPlayerCount();
    // The banker's total limit is shared evenly among the other seats, then capped by the balance:
    // 1000 over 3 seats gives 333, and a balance of 250 lowers it to 250. No other seats gives 0
    // instead of a division by zero.
    const int perSeat = others > 0 ? banker->MaxTotalBet() / others : 0;
    const int maximum = std::min(perSeat, seat->PlayerBalance());
    if (_betSlider) {
        _betSlider->SetMinValue(static_cast<float>(minBet));
        // Raised to at least the minimum, so the slider's range is never inverted.
        _betSlider->SetMaxValue(static_cast<float>(std::max(maximum, minBet)));
        // Set without notifying because SetCurrentBet below stores the amount directly, without
        // the rounding in OnSliderMoved.
        _betSlider->SetValueWithoutNotify(static_cast<float>(minBet));
    }
    SetCurrentBet(minBet);
}

void GamePlayerController::RefreshCatchTiles() {
    for (auto* tile : _catchTileUis) {
        if (!tile->Active())
            continue;
        auto* other = tile->Player();
        if (!other || other->RoundStatus() != PlayerRoundStatus::Standing)
            tile->SetActive(false);
    }
}

void GamePlayerController::Update() {
    // Watched even while the panel is inactive, since the betting window can close after the panel
    // has gone down.
    WatchBettingWindow();
    if (_active) {
        if (auto* seat = Player()) {
            // A new card changes the points and with them the allowed controls, for instance from
            // 15 to 18, where stand appears.
            if (seat->Cards().size() > _currentPlayerCards)
                RefreshUI();
            if (seat->IsBanker())
                RefreshCatchTiles();
            // Cleared before the button is updated, so Draw becomes pressable in the same frame in
            // which the card has landed.
            if (_drawAsked && DrawnCardLanded())
                _drawAsked = false;
            if (_drawButton)
                _drawButton->interactable = !_drawAsked;
            HandleKeys();
        }
    } else {
        // A pending draw does not carry over into the next time the panel opens.
        _drawAsked = false;
    }
    RefreshHint();
}

void GamePlayerController::HandleKeys() {
    // A key typed into a text field is the field's, not the table's.
    if (auto* focused = dynamic_cast<Engine::InputField*>(Engine::EventSystem::Of(GetWorld()).Selected()))
        if (focused->IsFocused())
            return;
    const Engine::Input& input = GetWorld().GetInput();
    // At most one action per frame, with bet before draw before stand. The handlers repeat the
    // full checks.
    if (input.GetKeyDown(Engine::KeyOf(BET_KEY)) && _shown.betGroup)
        OnClickBet();
    else if (input.GetKeyDown(Engine::KeyOf(DRAW_KEY)) && _shown.draw)
        OnClickDraw();
    else if (input.GetKeyDown(Engine::KeyOf(STAND_KEY)) && _shown.stand)
        OnClickStand();
}

void GamePlayerController::WatchBettingWindow() {
    auto* seat = Player();
    auto* banker = Banker();
    if (!seat || !banker)
        return;
    const bool betting = banker->PlayStatus() == GamePlayStatus::Betting;
    // Marks the window as open for a betting non-banker and cancels an old hint, as -1 lies before
    // any game clock time.
    if (betting && !seat->IsBanker() && seat->RoundStatus() == PlayerRoundStatus::Betting) {
        _bettingOpen = true;
        _noBetHintUntil = -1;
    }
    // A seat left without a bet may leave the window a moment before the table does.
    if (_bettingOpen && !betting) {
        _bettingOpen = false;
        // A window closing at clock time 100 without a bet keeps the hint up until 105.
        if (seat->BetAmount() <= 0)
            _noBetHintUntil = GetWorld().GetClock().Time() + NO_BET_HINT_SECONDS;
    }
}

std::string GamePlayerController::Hint() const {
    if (GetWorld().GetClock().Time() < _noBetHintUntil)
        return NO_BET_HINT;
    // Standing (or catching, for the banker) waits for 16 points; until then only Draw shows.
    if (_active && _shown.draw && !_shown.stand && !_shown.catchAll)
        return DRAW_HINT;
    return {};
}

void GamePlayerController::RefreshHint() {
    SetHint(Hint());
}

void GamePlayerController::SetHint(const std::string& text) {
    if (!_hintTxt)
        return;
    if (_hintTxt->text != text)
        _hintTxt->text = text;
    // The plate is switched when there is one, otherwise the text's own object, so an empty hint
    // leaves no bare plate on screen.
    Show(_hintPlate ? _hintPlate : &_hintTxt->GetGameObject(), !text.empty());
}

}  // namespace Tavrin
