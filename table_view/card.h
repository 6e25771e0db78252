#pragma once
#include <optional>

#include "platform/engine/component.h"
#include "platform/engine/renderer.h"
#include "platform/engine/task.h"
#include "rules/card.h"

namespace Engine {
class Image;
}

namespace Tavrin {

// The view of one card place of a seat: the card it shows, on which side, and whether it is
// shown at all; it draws through the picture element of its own object. The seat view owns it
// and moves it: a card newly dealt glides in from the deck, a card turned over flips.
class Card : public Engine::Component {
  public:
    // Glide and flip lengths, seconds.
    static constexpr float DEAL_SECONDS = 0.28f;
    static constexpr float FLIP_SECONDS = 0.22f;

    const std::optional<Model::Card>& CardModel() const { return _cardModel; }
    // Stores the card and shows it on the side the place already shows.
    void SetCardModel(const std::optional<Model::Card>& card);
    bool FaceUp() const { return _faceUp; }
    void SetFaceUp(bool faceUp);
    bool Active() const { return _active; }
    void SetActive(bool active);
    // The picture element, or none.
    Engine::Image* Image() const;

    // Where the card rests, on the canvas; from a point (the deck) it glides there first.
    void SetPlace(Engine::Vec2 place);
    void DealFrom(Engine::Vec2 from, float delay);
    bool Moving() const { return _moving; }

  protected:
    void Awake() override;
    void OnDisable() override;

  private:
    void ShowSide();
    Engine::Task Glide(Engine::Vec2 from, float delay);
    Engine::Task Flip();

    bool _active = false;
    bool _faceUp = false;
    std::optional<Model::Card> _cardModel;
    Engine::Vec2 _place;
    bool _moving = false;
    Engine::TaskHandle _flip;
};

}  // namespace Tavrin
