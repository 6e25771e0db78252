/*
 * Draws one seat's name, balance, bet, status, results, toast and chat bubble. The adapter on the
 * same object announces a new seat, and SetPlayer resets what was remembered about the previous
 * one. Each frame Update copies the seat's state into cached statuses, announces a fresh result,
 * decides which elements show, and then fills their texts. That order matters, because some texts
 * are written only while their element is visible. Toast and chat run beside this as coroutines,
 * with task handles that let a new message replace the one on screen.
 */
#include "table_view/player_ui.h"

#include <algorithm>
#include <cmath>

#include "backend/backend_manager.h"
#include "backend/resource_manager.h"
#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/engine/renderer.h"
#include "platform/engine/ui/canvas_group.h"
#include "platform/engine/ui/image.h"
#include "platform/engine/ui/rect_transform.h"
#include "platform/engine/ui/text.h"
#include "platform/engine/world.h"
#include "platform/localisation/text_source.h"
#include "rules/jack_hand_extensions.h"
#include "table/banker.h"
#include "table/player.h"
#include "table_view/card.h"
#include "table_view/player_adapter.h"
#include "table_view/player_adapter_manager.h"
#include "table_view/table_sounds.h"
#include "table_view/turn_indicator.h"

namespace Tavrin {

namespace {

// Accepts null, so optional parts need no checks at the call sites, and calls SetActive only on a
// real change, as it runs every frame.
void Show(Engine::Component* element, bool visible) {
    if (element && element->GetGameObject().ActiveSelf() != visible)
        element->GetGameObject().SetActive(visible);
}

void Show(Engine::GameObject* element, bool visible) {
    if (element && element->ActiveSelf() != visible)
        element->SetActive(visible);
}

// Looks at the element's own active flag, so it stays true while a parent is hidden.
bool Visible(const Engine::Component* element) {
    return element && element->GetGameObject().ActiveSelf();
}

}  // namespace

// Any part may be null. The toast's object is kept active and hidden through its alpha, because
// Fade changes only colour, whereas the turn indicator and the chat bubble are hidden by
// deactivating them.
void PlayerUI::SetParts(Parts parts) {
    _bankerEffect =
        parts.bankerEffect ? parts.bankerEffect->GetHandle() : Engine::Handle<Engine::GameObject>{};
    _playerNameText = parts.playerNameText;
    _playerBalanceText = parts.playerBalanceText;
    _playerBetText = parts.playerBetText;
    _handResultTxt = parts.handResultTxt;
    _playerPhotoImg = parts.playerPhotoImg;
    _turnIndicator = parts.turnIndicator;
    _playerStatusText = parts.playerStatusText;
    _playerRoundStatusText = parts.playerRoundStatusText;
    _toastTxt = parts.toastTxt;
    _chatMessageGroup = parts.chatMessageGroup;
    _chatMessageText = parts.chatMessageText;
    _sampleIcons = std::move(parts.sampleIcons);
    _betPlate = parts.betPlate;
    _handResultPlate = parts.handResultPlate;
    _handTotalText = parts.handTotalText;
    _handTotalPlate = parts.handTotalPlate;
    if (_toastTxt) {
        _toastTxt->GetGameObject().SetActive(true);
        _toastTxt->color.a = 0;
    }
    Show(_turnIndicator, false);
    Show(_chatMessageGroup, false);
}

void PlayerUI::Awake() {
    _canvasGroup = GetGameObject().GetComponent<Engine::CanvasGroup>();
    if (auto* adapter = GetGameObject().GetComponent<PlayerAdapter>())
        SetAdapter(adapter);
    Show(_turnIndicator, false);
}

void PlayerUI::Start() {
    Show(_turnIndicator, false);
}

// Picks up a seat that the adapter received while this view was disabled.
void PlayerUI::OnEnable() {
    if (_adapter)
        SetPlayer(_adapter->Player());
}

// An adapter can be set only once; a second call is logged and refused. Passing null while none is
// set succeeds and leaves the place open.
bool PlayerUI::SetAdapter(PlayerAdapter* adapter) {
    if (_adapter) {
        GetWorld().GetLog().Write("PlayerUI Adapter is set already");
        return false;
    }
    _adapter = adapter;
    if (!adapter)
        return true;
    _connected = adapter->PlayerConnected.Subscribe([this] { SetPlayer(_adapter->Player()); });
    adapter->ToastShowerDelegate = [this](const std::string& text, float seconds) {
        OnToastShow(text, seconds);
    };
    return true;
}

// Binds the view to a seat, or to none when player is null. Changing directly from one live seat
// to another is accepted only if the adapter already holds the new one. The flags for the avatar
// lookup and the result announcement are reset, so both start afresh for the new seat.
bool PlayerUI::SetPlayer(Tavrin::Player* player) {
    if (_player && _player.Get() != player) {
        // The previous seat may still exist for a moment when the view is handed over; the
        // adapter has already let go of it, so only a view shown twice at once is refused.
        if (_adapter && _adapter->Player() != player) {
            GetWorld().GetLog().Write("PlayerUI shows a seat already");
            return false;
        }
    }
    _player = Engine::HandleOf(player);
    _gotMessage = {};
    _photoFromUrl = false;
    _resultSounded = false;
    if (player) {
        if (_playerNameText)
            _playerNameText->text = ShownName();
        if (_playerBalanceText)
            _playerBalanceText->text = std::to_string(player->PlayerBalance());
        if (_playerBetText)
            _playerBetText->text = std::to_string(player->BetAmount());
        PickPlaceholder();
        _gotMessage = player->GotMessage.Subscribe(
            [this](Tavrin::Player&, const std::string& text) { OnGotMessage(text); });
    }
    // Set at once, so the view does not keep the previous seat's status until the next Update.
    _playerStatus = player ? player->Status() : PlayerStatus::Disconnected;
    return true;
}

// The local player gets the selected avatar, or keeps the current picture if the index is out of
// range. Other seats take the first sample icon that no other seat view shows, compared by texture
// pointer, and a random one when all are in use. With icons A, B and C, and A and C shown
// elsewhere, the pick is B.
void PlayerUI::PickPlaceholder() {
    auto* seat = Player();
    if (!seat)
        return;
    if (seat->LocalPlayer()) {
        const auto avatars = ResourceManager::Avatars();
        const int selected = ResourceManager::SelectedAvatar();
        if (selected >= 0 && selected < static_cast<int>(avatars.size()))
            SetPhoto(avatars[static_cast<std::size_t>(selected)]);
        return;
    }
    if (_sampleIcons.empty())
        return;
    std::vector<std::shared_ptr<Engine::Texture>> used;
    if (auto* manager = PlayerAdapterManager::Instance(GetWorld()))
        for (auto* adapter : manager->PlayerAdapters())
            if (adapter && adapter != _adapter)
                if (auto* ui = adapter->GetGameObject().GetComponent<PlayerUI>(); ui && ui->Photo())
                    used.push_back(ui->Photo());
    for (const auto& icon : _sampleIcons)
        if (std::find(used.begin(), used.end(), icon) == used.end()) {
            SetPhoto(icon);
            return;
        }
    SetPhoto(_sampleIcons[static_cast<std::size_t>(
        GetWorld().GetRandom().Range(0, static_cast<int>(_sampleIcons.size())))]);
}

std::shared_ptr<Engine::Texture> PlayerUI::Photo() const {
    return _playerPhotoImg ? _playerPhotoImg->texture : nullptr;
}

void PlayerUI::SetPhoto(std::shared_ptr<Engine::Texture> photo) {
    if (_playerPhotoImg)
        _playerPhotoImg->texture = std::move(photo);
}

bool PlayerUI::Turning() const {
    return Visible(_turnIndicator);
}

void PlayerUI::SetTurning(bool turning) {
    Show(_turnIndicator, turning);
}

float PlayerUI::Opacity() const {
    return _canvasGroup ? _canvasGroup->alpha : 1;
}

bool PlayerUI::ChatShowing() const {
    return _chatMessageGroup && _chatMessageGroup->ActiveSelf();
}

std::string PlayerUI::ChatText() const {
    return _chatMessageText ? _chatMessageText->text : std::string{};
}

std::string PlayerUI::ToastText() const {
    return _toastTxt ? _toastTxt->text : std::string{};
}

// Without a seat the statuses fall back to Disconnected and None, and the two UI passes still run,
// so the view shows the departure by itself.
void PlayerUI::Update() {
    auto* seat = Player();
    if (!seat) {
        SetTurning(false);
        _playerStatus = PlayerStatus::Disconnected;
        _roundStatus = PlayerRoundStatus::None;
    } else {
        // Built-in avatar addresses name a picture of the game itself; other addresses keep the
        // placeholder until a picture loader provides them.
        if (!_photoFromUrl && !seat->AvatarUrl().empty() && ResourceManager::IsLocalUrl(seat->AvatarUrl())) {
            // Set even if the address matches no avatar, so the lookup runs once per seat and not
            // every frame.
            _photoFromUrl = true;
            const auto avatars = ResourceManager::Avatars();
            if (auto index = ResourceManager::GetAvatarByUrl(seat->AvatarUrl());
                index && *index < static_cast<int>(avatars.size()))
                SetPhoto(avatars[static_cast<std::size_t>(*index)]);
        }
        SetTurning(seat->Turning());
        _playerStatus = seat->Status();
        _roundStatus = seat->RoundStatus();
        NoticeResult();
    }
    UpdateUIVisibility();
    UpdateUI();
}

// Announces the local player's result once per round. _resultSounded latches on the first frame
// with Resulted and is released when the status moves on, ready for the next round.
void PlayerUI::NoticeResult() {
    auto* seat = Player();
    if (!seat || !seat->LocalPlayer())
        return;
    if (_roundStatus != PlayerRoundStatus::Resulted) {
        _resultSounded = false;
        return;
    }
    if (!_resultSounded) {
        // The win has its own sound from the seat; the local player hears a loss here, once.
        if (seat->BetResult() && seat->BetResult()->result == Result::Lost)
            TableSounds::Play(GetWorld(), Sound::SoundEffect::Lose, 0.8f);
        // What the round brought, in chips: the banker's from what it holds, which every
        // settlement of the round moved; a player's from its own result.
        if (seat->IsBanker()) {
            // The starting worth was last stored by UpdateUI before play began. For example, a
            // balance of 900 with 100 in open bets counts as 1000; ending on 1200 with no open
            // bets gives "You won 200".
            const int change = BankerWorth() - _balanceAtRoundStart;
            OnToastShow(change > 0   ? Localisation::LocalisedFormat("You won {0}", std::to_string(change))
                        : change < 0 ? Localisation::LocalisedFormat("You lost {0}", std::to_string(-change))
                                     : "No chips won or lost",
                        RESULT_TOAST_SECONDS);
        } else if (seat->BetResult()) {
            OnToastShow(ResultToast(*seat->BetResult(), seat->BetAmount()), RESULT_TOAST_SECONDS);
        }
    }
    _resultSounded = true;
}

// A banker's balance drops by every bet it matches while bets are taken and gets the matched chips
// back with its wins, so what it holds is its balance and the bets still open against it.
int PlayerUI::BankerWorth() const {
    auto* seat = Player();
    if (!seat)
        return 0;
    auto* banker = Banker::Instance(GetWorld());
    return seat->PlayerBalance() + (seat->IsBanker() && banker ? banker->TotalCurrentBet() : 0);
}

// A win reports the chips from the result, while a loss reports the bet that was passed in.
std::string PlayerUI::ResultToast(const BetResult& result, int bet) {
    switch (result.result) {
        case Result::Win:
            return Localisation::LocalisedFormat("You won {0}", std::to_string(result.chips));
        case Result::Push:
            return "Push: your bet back";
        case Result::Lost:
            break;
    }
    return Localisation::LocalisedFormat("You lost {0}", std::to_string(bet));
}

// For the local player a non-empty name from the backend takes precedence over the seat's own.
std::string PlayerUI::ShownName() const {
    auto* seat = Player();
    if (!seat)
        return {};
    if (seat->LocalPlayer())
        if (auto* backend = BackendManager::Instance(GetWorld()); backend && !backend->PlayerName().empty())
            return backend->PlayerName();
    return seat->PlayerName();
}

// The total appears only for the local player, while playing with cards in hand and before the
// result. While any card is still moving, the text keeps its last value.
void PlayerUI::UpdateHandTotal() {
    auto* seat = Player();
    const bool open = seat && seat->LocalPlayer() && _playerStatus == PlayerStatus::Playing &&
                      _roundStatus != PlayerRoundStatus::Resulted && !seat->Cards().empty();
    Show(_handTotalPlate, open);
    if (!open || !_handTotalText)
        return;
    // The total counts a card once it lies in front of the player, not while it flies in.
    if (_adapter)
        for (const Card* card : _adapter->Cards())
            if (card->Active() && card->Moving())
                return;
    _handTotalText->text = Localisation::LocalisedFormat("Total {0}", std::to_string(seat->Points()));
}

// Sets visibility from the cached statuses alone, and must run before UpdateUI, which asks
// Visible() before writing some of the texts.
void PlayerUI::UpdateUIVisibility() {
    auto* seat = Player();
    const auto P = _playerStatus;
    const auto R = _roundStatus;
    const bool playing = P == PlayerStatus::Playing;
    const bool early =
        R == PlayerRoundStatus::None || R == PlayerRoundStatus::Waiting || R == PlayerRoundStatus::Betting;
    // A banker's balance stays visible through the whole round, except when the round has ended
    // with its hand boomed. Other seats show theirs only until betting is over.
    const bool bankerBoomed = seat && seat->BetResult() &&
                              seat->BetResult()->resultMethod == BetResultMethod::Boomed &&
                              R == PlayerRoundStatus::Resulted;
    Show(_playerStatusText, !playing);
    Show(_playerBetText, playing && R != PlayerRoundStatus::Resulted);
    Show(_playerRoundStatusText, playing);
    Show(_playerBalanceText, playing && (early || (seat && seat->IsBanker() && !bankerBoomed)));
    Show(_handResultTxt, R == PlayerRoundStatus::Resulted);
    Show(_bankerEffect.Get(), seat && seat->IsBanker());
}

// Fills in the texts, colours and opacity for the elements that UpdateUIVisibility has just
// switched. Both seat and banker may be missing, so each use checks for them.
void PlayerUI::UpdateUI() {
    auto* seat = Player();
    auto* banker = Banker::Instance(GetWorld());
    const auto P = _playerStatus;
    const auto R = _roundStatus;
    // A seat that is available while the banker is already playing reads "Waiting".
    if (Visible(_playerStatusText))
        _playerStatusText->text =
            P == PlayerStatus::Available && banker && banker->Playing() ? "Waiting" : ToString(P, "");
    if (Visible(_playerRoundStatusText)) {
        // Boomed is tested first, so it takes precedence over the plain result and can show before
        // the round is settled. The early phases leave the line empty.
        std::string line;
        if (seat && seat->BetResult() && seat->BetResult()->resultMethod == BetResultMethod::Boomed)
            line = "Boomed";
        else if (seat && seat->RoundStatus() == PlayerRoundStatus::Resulted)
            line = seat->BetResult() ? ToString(seat->BetResult()->result, "") : "";
        else if (R == PlayerRoundStatus::None || R == PlayerRoundStatus::Waiting ||
                 R == PlayerRoundStatus::Betting)
            line = "";
        else
            line = ToString(R, "");
        // The colour is chosen by comparing this text, so rewording what ToString returns for a
        // win or a loss would also lose its colour.
        _playerRoundStatusText->text = line;
        // Wins in gold, losses in rose, the rest in cream.
        if (line == "Win")
            _playerRoundStatusText->color = Engine::Rgba{1, 0.84f, 0.36f, 1};
        else if (line == "Lost" || line == "Boomed")
            _playerRoundStatusText->color = Engine::Rgba{1, 0.5f, 0.47f, 1};
        else
            _playerRoundStatusText->color = Engine::Rgba{0.93f, 0.9f, 0.82f, 1};
    }
    UpdateHandTotal();
    if (Visible(_handResultTxt) && seat)
        _handResultTxt->text = Model::JackHandExtensions::Result(seat->Hand());
    // The plate needs cards behind it, so a seat that sat out the round gets none.
    Show(_handResultPlate, Visible(_handResultTxt) && seat && seat->HasCardList() && !seat->Cards().empty());

    // Fades the whole view by status: 0.4 after game over, 0.7 when disconnected, full otherwise.
    // None leaves the opacity as it was.
    if (_canvasGroup) {
        switch (P) {
            case PlayerStatus::GameOver:
                _canvasGroup->alpha = 0.4f;
                break;
            case PlayerStatus::Disconnected:
                _canvasGroup->alpha = 0.7f;
                SetTurning(false);
                break;
            case PlayerStatus::Available:
            case PlayerStatus::Playing:
                _canvasGroup->alpha = 1;
                break;
            case PlayerStatus::None:
                break;
        }
    }
    if (seat) {
        if (_playerNameText)
            _playerNameText->text = ShownName();
        if (_playerBalanceText)
            _playerBalanceText->text = std::to_string(seat->PlayerBalance());
        // Stored again every frame until betting ends, so the last value before play is the one
        // NoticeResult compares with. Stopping there keeps the round's own settlements out of the
        // starting figure.
        if (R == PlayerRoundStatus::None || R == PlayerRoundStatus::Waiting ||
            R == PlayerRoundStatus::Betting)
            _balanceAtRoundStart = BankerWorth();
        // A banker shows the sum of all open bets, other seats their own. Zero becomes an empty
        // text, which in turn hides the plate below.
        const int bet = seat->IsBanker() && banker ? banker->TotalCurrentBet() : seat->BetAmount();
        if (_playerBetText)
            _playerBetText->text = bet != 0 ? std::to_string(bet) : "";
    }
    // Must follow the bet text, since an empty text counts as nothing to back.
    Show(_betPlate, Visible(_playerBetText) && _playerBetText && !_playerBetText->text.empty());
    // Turning() is true only if the indicator exists and is active, so it can be used here without
    // a null check.
    if (Turning() && seat && banker) {
        _turnIndicator->MaxTime = seat->IsBanker() ? banker->BankerTurnTime() : banker->PlayerTurnTime();
        _turnIndicator->TargetProgressTime = seat->TurnTimeElapsed();
    }
}

// --- toast

void PlayerUI::OnToastShow(const std::string& text, float seconds) {
    if (!_toastTxt || !GetGameObject().ActiveInHierarchy())
        return;
    if (_hideTask.IsRunning())
        StopCoroutine(_hideTask);
    _toastTxt->text = text;
    if (_fadeTask.IsRunning())
        StopCoroutine(_fadeTask);
    _fadeTask = StartCoroutine(Fade(1, FADE_IN_RATE));
    _hideTask = StartCoroutine(HideToastLater(seconds));
}

Engine::Task PlayerUI::HideToastLater(float seconds) {
    co_await Engine::WaitForSeconds{seconds};
    HideToast();
}

void PlayerUI::HideToast() {
    if (!_toastTxt || !GetGameObject().ActiveInHierarchy())
        return;
    if (_fadeTask.IsRunning())
        StopCoroutine(_fadeTask);
    _fadeTask = StartCoroutine(Fade(0, FADE_OUT_RATE));
}

// Moves the alpha toward target by rate per second, starting from its current value, so a replaced
// toast does not blink. With a rate of 2 and frames of 0.1 s, each step is 0.2 and going from 0 to
// 1 takes five frames. Steps are clamped so they cannot overshoot.
Engine::Task PlayerUI::Fade(float target, float rate) {
    while (std::abs(_toastTxt->color.a - target) >= 0.01f) {
        const float step = static_cast<float>(GetWorld().GetClock().DeltaTime()) * rate;
        const float a = _toastTxt->color.a;
        _toastTxt->color.a = a < target ? std::min(target, a + step) : std::max(target, a - step);
        // The toast's backing follows its text.
        if (auto* plate = _toastTxt->GetGameObject().Parent())
            if (auto* image = plate->GetComponent<Engine::Image>())
                image->color.a = _toastTxt->color.a * 0.78f;
        co_await Engine::NextFrame{};
    }
    // The loop can stop up to 0.01 short, so text and backing are set to their exact final values.
    _toastTxt->color.a = target;
    if (auto* plate = _toastTxt->GetGameObject().Parent())
        if (auto* image = plate->GetComponent<Engine::Image>())
            image->color.a = target * 0.78f;
}

// --- chat bubble

void PlayerUI::OnGotMessage(const std::string& text) {
    if (!_chatMessageGroup || !GetGameObject().ActiveInHierarchy())
        return;
    if (_chatTask.IsRunning())
        StopCoroutine(_chatTask);
    _chatTask = StartCoroutine(ChatBubble(text));
}

// Takes the text by value, because the coroutine outlives the caller's string.
Engine::Task PlayerUI::ChatBubble(std::string text) {
    Show(_chatMessageGroup, false);
    if (_chatMessageText)
        _chatMessageText->text = text;
    co_await Engine::NextFrame{};
    // Size the bubble to its text (at most three lines of the bubble's width).
    if (auto* rect = Engine::RectTransform::Of(*_chatMessageGroup); rect && _chatMessageText) {
        // The 28 added to the width is padding. A text 300 wide and 20 high needs 328, so the
        // width is capped at 240, the lines come to ceil(328 / 240) = 2, and the height is 2 * 20
        // * 1.15 + 18 = 64.
        const Engine::Vec2 size = Engine::EstimateTextSize(text, _chatMessageText->fontSize, false);
        const float width = std::clamp(size.x + 28, 60.0f, 240.0f);
        const float lines = std::ceil(std::max(1.0f, (size.x + 28) / 240.0f));
        rect->sizeDelta = {width, std::min(3.0f, lines) * size.y * 1.15f + 18};
    }
    Show(_chatMessageGroup, true);
    // The first bubble is shown, hidden for 0.05 s and shown again. The flag is cleared only at
    // the end, so if another message interrupts this, the next bubble repeats it.
    if (_firstBubble) {
        co_await Engine::NextFrame{};
        Show(_chatMessageGroup, false);
        co_await Engine::WaitForSeconds{0.05f};
        Show(_chatMessageGroup, true);
        _firstBubble = false;
    }
    co_await Engine::WaitForSeconds{CHAT_SECONDS};
    Show(_chatMessageGroup, false);
}

}  // namespace Tavrin
