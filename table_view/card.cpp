/*
 * Shows one card place through the image on its own object and animates it with coroutines.
 * SetCardModel passes through SetFaceUp, which either draws at once with ShowSide or starts Flip,
 * which calls ShowSide halfway. DealFrom starts Glide, which heads for _place, so the resting
 * place should be set before the card is dealt.
 */
#include "table_view/card.h"

#include <algorithm>
#include <cmath>

#include "backend/resource_manager.h"
#include "platform/engine/game_object.h"
#include "platform/engine/ui/image.h"
#include "platform/engine/ui/rect_transform.h"

namespace Tavrin {

namespace {
// Starts fast and slows towards the end: t = 0.5 already gives 0.875.
float EaseOut(float t) {
    return 1 - (1 - t) * (1 - t) * (1 - t);
}
}  // namespace

void Card::Awake() {
    if (auto* image = Image())
        image->SetEnabled(false);
}

Engine::Image* Card::Image() const {
    return GetGameObject().GetComponent<Engine::Image>();
}

void Card::SetCardModel(const std::optional<Model::Card>& card) {
    _cardModel = card;
    // The side does not change here, so this never starts a flip and the new picture shows at
    // once.
    SetFaceUp(_faceUp);
}

void Card::SetFaceUp(bool faceUp) {
    // Only a shown card with a known model flips, and only from back to face. Turning it face down
    // is immediate.
    const bool turning = faceUp && !_faceUp && _active && _cardModel && GetGameObject().ActiveInHierarchy();
    _faceUp = faceUp;
    if (turning) {
        // Turning a card back down does not stop its flip, so one may still be running, and two
        // would both write the scale.
        if (_flip.IsRunning())
            StopCoroutine(_flip);
        _flip = StartCoroutine(Flip());
        return;
    }
    ShowSide();
}

void Card::ShowSide() {
    auto* image = Image();
    if (!image)
        return;
    if (_faceUp)
        image->texture =
            _cardModel ? ResourceManager::GetCardSprite(_cardModel->Suit(), _cardModel->Rank()) : nullptr;
    else
        image->texture = ResourceManager::CardDeckSprite();
    // Without a picture (a headless run, or face up with no card) nothing is drawn.
    image->color.a = image->texture ? 1.0f : 0.0f;
}

void Card::SetActive(bool active) {
    if (auto* image = Image())
        image->SetEnabled(active);
    if (!active && _active) {
        StopAllCoroutines();
        _moving = false;
        if (auto* rect = Engine::RectTransform::Of(GetGameObject())) {
            rect->localScale = {1, 1};
            rect->SetWorldPosition(_place);
        }
    }
    _active = active;
}

void Card::SetPlace(Engine::Vec2 place) {
    _place = place;
    // During a glide only the target changes. Glide reads _place every frame and bends towards the
    // new point.
    if (!_moving)
        if (auto* rect = Engine::RectTransform::Of(GetGameObject()))
            rect->SetWorldPosition(place);
}

void Card::DealFrom(Engine::Vec2 from, float delay) {
    if (!GetGameObject().ActiveInHierarchy())
        return;
    StartCoroutine(Glide(from, delay));
}

Engine::Task Card::Glide(Engine::Vec2 from, float delay) {
    auto* rect = Engine::RectTransform::Of(GetGameObject());
    auto* image = Image();
    if (!rect || !image)
        co_return;
    _moving = true;
    rect->SetWorldPosition(from);
    rect->rotation = -25;
    image->SetEnabled(false);
    if (delay > 0)
        co_await Engine::WaitForSeconds{delay};
    // Uses the current _active, so a card dealt while not shown stays hidden after the wait.
    image->SetEnabled(_active);
    float t = 0;
    while (t < 1) {
        co_await Engine::NextFrame{};
        // Capping t at 1 makes the last step land exactly on _place, however long the frame was.
        t = std::min(1.0f, t + static_cast<float>(GetWorld().GetClock().DeltaTime()) / DEAL_SECONDS);
        const float e = EaseOut(t);
        rect->SetWorldPosition({from.x + (_place.x - from.x) * e, from.y + (_place.y - from.y) * e});
        rect->rotation = -25 * (1 - e);
    }
    rect->rotation = 0;
    _moving = false;
}

Engine::Task Card::Flip() {
    auto* rect = Engine::RectTransform::Of(GetGameObject());
    if (!rect) {
        ShowSide();
        co_return;
    }
    float t = 0;
    bool swapped = false;
    while (t < 1) {
        co_await Engine::NextFrame{};
        t = std::min(1.0f, t + static_cast<float>(GetWorld().GetClock().DeltaTime()) / FLIP_SECONDS);
        // The picture changes when the card is at its narrowest. A long frame that jumps past the
        // middle still swaps it.
        if (!swapped && t >= 0.5f) {
            ShowSide();
            swapped = true;
        }
        // The width goes from 1 to almost 0 and back: t = 0.25 and t = 0.75 both give 0.5.
        rect->localScale = {std::max(0.02f, std::abs(1 - 2 * t)), 1};
    }
    if (!swapped)
        ShowSide();
    rect->localScale = {1, 1};
}

void Card::OnDisable() {
    _moving = false;
    if (auto* rect = Engine::RectTransform::Of(GetGameObject())) {
        rect->localScale = {1, 1};
        rect->rotation = 0;
        rect->SetWorldPosition(_place);
    }
    // _faceUp is set before a flip begins, so this shows the final side even if the flip had not
    // reached its middle.
    ShowSide();
}

}  // namespace Tavrin
