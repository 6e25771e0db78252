/*
 * Ties one seat to its view on the table. A seat arrives through SetPlayer or LinkPlayer, and its
 * card and chip calls then drive the card views and the chip flights. Update polls the weak handle
 * to the seat: once a seat shown here is gone, cards and bet pile vanish at once and the view
 * itself after a countdown. Chip flights are coroutines that launch pieces one after another, and
 * the pile is shown or hidden from their per-piece callbacks. Pieces in the air are tracked in
 * _flying so that disabling the view can destroy them.
 */
#include "table_view/player_adapter.h"

#include <algorithm>

#include "platform/engine/audio.h"
#include "platform/engine/game_object.h"
#include "platform/engine/ui/image.h"
#include "platform/engine/ui/rect_transform.h"
#include "platform/engine/world.h"
#include "table/player.h"
#include "table_view/art/table_layout.h"
#include "table_view/card.h"
#include "table_view/table_pictures.h"
#include "table_view/table_sounds.h"

namespace Tavrin {

namespace {

using Effect = ::Tavrin::Sound::SoundEffect;

Engine::RectTransform* RectOf(const Engine::Handle<Engine::GameObject>& object) {
    return object ? Engine::RectTransform::Of(*object.Get()) : nullptr;
}

// A missing rect gives the point {0, 0}, so callers need no null check of their own.
Engine::Vec2 CentreOf(const Engine::RectTransform* rect) {
    if (!rect)
        return {};
    const Engine::Rect r = rect->WorldRect();
    return {r.x + r.w / 2, r.y + r.h / 2};
}

}  // namespace

// Takes the parts as handles, so a part destroyed later reads as empty. The card pointers are kept
// raw and used unchecked, so none may be null. Pile and cards start hidden, which also makes the
// first RefreshCards treat every card as newly dealt.
void PlayerAdapter::SetParts(Parts parts) {
    _cards = std::move(parts.cards);
    _targetChip = parts.targetChip ? parts.targetChip->GetHandle() : Engine::Handle<Engine::GameObject>{};
    _catchTarget = parts.catchTarget ? parts.catchTarget->GetHandle() : Engine::Handle<Engine::GameObject>{};
    _chipPoint = parts.chipPoint ? parts.chipPoint->GetHandle() : Engine::Handle<Engine::GameObject>{};
    _chipLayer = parts.chipLayer ? parts.chipLayer->GetHandle() : Engine::Handle<Engine::GameObject>{};
    _chip = std::move(parts.chip);
    _chipSound = parts.chipSound;
    _deck = parts.deck;
    SetTargetChipVisible(false);
    for (auto* card : _cards)
        card->SetActive(false);
}

// Null only lets go of the seat: the last id stays for LastSeatId, and Update then starts the
// disconnect countdown. For a real seat the event comes last, because PlayerUI reads Player() back
// from this adapter while handling it.
void PlayerAdapter::SetPlayer(Tavrin::Player* player) {
    _player = Engine::HandleOf(player);
    if (!player)
        return;
    _currentOrLastPlayerId = player->Id();
    _shownASeat = true;
    _disconnected = false;
    PlayerConnected.Invoke();
}

// The seat is set before the view is activated, since PlayerUI reads it from here as it is
// enabled.
void PlayerAdapter::LinkPlayer(Tavrin::Player* player) {
    SetPlayer(player);
    if (player && !Active())
        SetActive(true);
}

bool PlayerAdapter::Active() const {
    return GetGameObject().ActiveSelf();
}

void PlayerAdapter::SetActive(bool active) {
    GetGameObject().SetActive(active);
}

// Repeating the current state does nothing, so a running countdown is not restarted. Passing false
// only stops the countdown; hidden cards come back with the next RefreshCards.
void PlayerAdapter::SetDisconnected(bool disconnected) {
    if (disconnected == _disconnected)
        return;
    _disconnected = disconnected;
    if (!disconnected)
        return;
    SetTargetChipVisible(false);
    for (auto* card : _cards)
        card->SetActive(false);
    _shownCards = 0;
    _timeLeftToHideAfterDisconnect = ELAPSED_TIME_FOR_HIDE_AFTER_DISCONNECT;
    StopAllSounds();
    PlayerDisconnected.Invoke();
}

Engine::RectTransform* PlayerAdapter::TargetChip() const {
    return RectOf(_targetChip);
}
Engine::RectTransform* PlayerAdapter::CatchTarget() const {
    return RectOf(_catchTarget);
}
Engine::RectTransform* PlayerAdapter::ChipPoint() const {
    return RectOf(_chipPoint);
}

// A landed piece leaves an empty handle in _flying until the next launch, so only live handles are
// counted.
int PlayerAdapter::FlyingChips() const {
    return static_cast<int>(
        std::count_if(_flying.begin(), _flying.end(), [](const auto& piece) { return bool(piece); }));
}

void PlayerAdapter::Update() {
    // _shownASeat keeps a view that has not had a seat yet from counting down and hiding itself.
    if (!_player && !_disconnected && _shownASeat)
        SetDisconnected(true);
    if (!_disconnected)
        return;
    _timeLeftToHideAfterDisconnect -= static_cast<float>(GetWorld().GetClock().DeltaTime());
    if (_timeLeftToHideAfterDisconnect <= 0) {
        _disconnected = false;
        SetActive(false);
    }
}

// Pieces may hang under the shared chip layer instead of this view, so they would stay on screen
// if they were not destroyed here.
void PlayerAdapter::OnDisable() {
    DropFlyingChips();
}

void PlayerAdapter::DropFlyingChips() {
    for (auto& piece : _flying)
        if (piece)
            GetWorld().Destroy(piece.Get());
    _flying.clear();
}

void PlayerAdapter::ShowToast(const std::string& text, float seconds) {
    if (ToastShowerDelegate)
        ToastShowerDelegate(text, seconds);
}

// --- cards

void PlayerAdapter::PlaceCards(int count) {
    auto* rect = CatchTarget();
    const Engine::Vec2 centre = CentreOf(rect);
    for (int i = 0; i < static_cast<int>(_cards.size()); ++i) {
        // Centres the row for count cards: three cards sit one step left, on the centre and one
        // step right; two sit half a step to either side. Views beyond count are placed further
        // right, and RefreshCards hides them.
        const float first = centre.x - Art::TableLayout::CARD_STEP * (count - 1) / 2.0f;
        _cards[static_cast<std::size_t>(i)]->SetPlace({first + Art::TableLayout::CARD_STEP * i, centre.y});
    }
}

// Shows as many cards as there are both models and views, and hides the leftover views. A view
// that was inactive counts as freshly dealt and flies from the deck; one already showing only gets
// its model and face updated. Deals are staggered by 0.08 s, so the third new card waits 0.16 s,
// and one sound covers them all.
void PlayerAdapter::RefreshCards(const Tavrin::Player& player, bool faceUp) {
    const auto& cards = player.Cards();
    const int count = std::min(static_cast<int>(cards.size()), static_cast<int>(_cards.size()));
    PlaceCards(count);
    int dealt = 0;
    int i = 0;
    for (const auto& model : cards) {
        if (i >= count)
            break;
        Card* view = _cards[static_cast<std::size_t>(i)];
        const bool fresh = !view->Active();
        if (fresh)
            view->SetFaceUp(false);
        view->SetCardModel(model);
        view->SetActive(true);
        if (fresh) {
            // A dealt card comes from the deck face down and turns when it lands, if it shows.
            view->DealFrom(_deck, 0.08f * static_cast<float>(dealt));
            ++dealt;
        }
        view->SetFaceUp(faceUp);
        ++i;
    }
    for (; i < static_cast<int>(_cards.size()); ++i)
        _cards[static_cast<std::size_t>(i)]->SetActive(false);
    if (dealt > 0)
        TableSounds::Play(GetWorld(), Effect::Deal, 0.7f);
    _shownCards = count;
}

void PlayerAdapter::HideCards() {
    for (auto* card : _cards)
        card->SetActive(false);
    _shownCards = 0;
}

// --- chips

void PlayerAdapter::SetTargetChipVisible(bool visible) {
    if (_targetChip)
        _targetChip->SetActive(visible);
}

// The pile becomes visible when the first piece lands; later landings just repeat the call. With
// no pieces or a hidden view, the pile is left as it is.
void PlayerAdapter::BetChips(int pieces) {
    if (pieces <= 0 || !GetGameObject().ActiveInHierarchy())
        return;
    StartCoroutine(MoveChips(pieces, CentreOf(ChipPoint()), CentreOf(TargetChip()), nullptr,
                             [this](int) { SetTargetChipVisible(true); }));
}

// Returns the bet from the pile to the stack; a banker's call changes nothing. The pile disappears
// as the last piece leaves it, or at once when no flight can run.
void PlayerAdapter::PushChips(int pieces) {
    auto* seat = Player();
    if (seat && seat->IsBanker())
        return;
    if (pieces <= 0 || !GetGameObject().ActiveInHierarchy()) {
        SetTargetChipVisible(false);
        return;
    }
    StartCoroutine(MoveChips(
        pieces, CentreOf(TargetChip()), CentreOf(ChipPoint()),
        [this, pieces](int j) {
            if (j == pieces)
                SetTargetChipVisible(false);
        },
        nullptr));
}

void PlayerAdapter::WinChips(SeatPresenter* from, int pieces) {
    // A presenter of another type casts to null, and the overload below ignores it.
    WinChips(dynamic_cast<PlayerAdapter*>(from), pieces);
}

void PlayerAdapter::WinChips(PlayerAdapter* adapter, int pieces) {
    if (!adapter || pieces <= 0 || !GetGameObject().ActiveInHierarchy())
        return;
    auto* seat = Player();
    const Engine::Vec2 home = CentreOf(ChipPoint());
    if (seat && seat->IsBanker()) {
        // The banker takes the bet of the adapter's seat.
        Engine::Handle<PlayerAdapter> other = Engine::HandleOf(adapter);
        StartCoroutine(MoveChips(
            pieces, CentreOf(adapter->TargetChip()), home,
            [other, pieces](int j) {
                if (j == pieces && other)
                    other->SetTargetChipVisible(false);
            },
            nullptr));
        return;
    }
    // A player wins: the own bet comes back and the banker's matching stake comes along.
    StartCoroutine(MoveChips(
        pieces, CentreOf(TargetChip()), home,
        [this, pieces](int j) {
            if (j == pieces)
                SetTargetChipVisible(false);
        },
        nullptr));
    StartCoroutine(MoveChips(pieces, CentreOf(adapter->ChipPoint()), home, nullptr, nullptr));
}

// Launches the pieces CHIP_INTERVAL apart, each flown by its own Move coroutine, so several are in
// the air together. Callbacks get the piece number counted from 1, so j == chips marks the last.
// At speed 2.5 a flight takes 0.4 s: five pieces start at 0 to 0.4 s and the last lands at about
// 0.8 s.
Engine::Task PlayerAdapter::MoveChips(int chips, Engine::Vec2 from, Engine::Vec2 to,
                                      StepCallback onStartChipMove, StepCallback onStopChipMove) {
    for (int j = 1; j <= chips; ++j) {
        Engine::GameObject* parent = _chipLayer ? _chipLayer.Get() : &GetGameObject();
        Engine::GameObject* piece = GetWorld().CreateObject("Chip", parent);
        auto* rect = piece->AddComponent<Engine::RectTransform>();
        rect->Place({0, 0}, {0.5f, 0.5f}, {0, 0}, {TablePictures::CHIP_SIZE, TablePictures::CHIP_SIZE});
        rect->SetWorldPosition(from);
        auto* image = piece->AddComponent<Engine::Image>();
        image->raycastTarget = false;
        image->texture = _chip;
        if (!_chip)
            image->color.a = 0;
        image->shadowColor = Engine::Rgba{0, 0, 0, 0.35f};
        image->shadowOffset = {0, 4};
        image->shadowSoftness = 6;
        image->cornerRadius = TablePictures::CHIP_SIZE / 2;
        // Handles of landed pieces are dropped here, which keeps _flying from growing over a long
        // game.
        std::erase_if(_flying, [](const auto& p) { return !p; });
        _flying.push_back(piece->GetHandle());
        if (_chipSound)
            TableSounds::Play(GetWorld(), Effect::Chip, 0.5f);
        if (onStartChipMove)
            onStartChipMove(j);
        Engine::Handle<Engine::GameObject> handle = piece->GetHandle();
        StartCoroutine(Move(handle, to, CHIP_SPEED, [this, handle, j, onStopChipMove] {
            if (onStopChipMove)
                onStopChipMove(j);
            if (handle)
                GetWorld().Destroy(handle.Get());
        }));
        co_await Engine::WaitForSeconds{CHIP_INTERVAL};
    }
}

// Moves in a straight line, with speed as the share of the way covered per second. The piece can
// be destroyed between frames, so its handle is checked before rect is touched, and in that case
// completed is not called. Clamping t to 1 makes the piece end exactly on the target.
Engine::Task PlayerAdapter::Move(Engine::Handle<Engine::GameObject> piece, Engine::Vec2 to, float speed,
                                 std::function<void()> completed) {
    auto* rect = piece ? Engine::RectTransform::Of(*piece.Get()) : nullptr;
    if (!rect)
        co_return;
    const Engine::Vec2 start = rect->WorldPosition();
    float t = 0;
    while (t < 1) {
        co_await Engine::NextFrame{};
        if (!piece)
            co_return;
        t = std::min(1.0f, t + static_cast<float>(GetWorld().GetClock().DeltaTime()) * speed);
        rect->SetWorldPosition({start.x + (to.x - start.x) * t, start.y + (to.y - start.y) * t});
    }
    if (completed)
        completed();
}

// --- sounds

void PlayerAdapter::PlayOneShot(Sound sound) {
    switch (sound) {
        case Sound::TurnDing:
        case Sound::TurnIn:
            TableSounds::Play(GetWorld(), Effect::Click, 0.9f);
            break;
        case Sound::Chip:
            TableSounds::Play(GetWorld(), Effect::Chip, 0.6f);
            break;
        case Sound::Win:
            TableSounds::Play(GetWorld(), Effect::Win);
            break;
        case Sound::Fold:
            TableSounds::Play(GetWorld(), Effect::Lose);
            break;
    }
}

// Stays silent when there is no clip or the world has no audio service.
void PlayerAdapter::PlaySoundEffectIfCan(const std::shared_ptr<Engine::AudioClip>& clip) {
    if (!clip)
        return;
    if (auto* audio = GetWorld().GetService<Engine::Audio>())
        audio->PlayOneShot(*clip);
}

// The view's sounds are one-shots well under a second; none loops, so there is nothing to cut.
void PlayerAdapter::StopAllSounds() {}

}  // namespace Tavrin
