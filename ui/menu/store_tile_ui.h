#pragma once
// One product of the chip store: its chips and its price, and a click that asks the store panel
// to buy it. A tile whose product index has no product in the configuration hides. Lives on the
// tile's object, made with the store panel.

#include <optional>

#include "backend/product.h"
#include "platform/engine/component.h"
#include "platform/engine/event.h"
#include "platform/engine/handle.h"

namespace Engine {
class Text;
}

class StoreTileUI : public Engine::Component {
  public:
    void SetParts(int productIndex, Engine::Text* priceTxt, Engine::Text* chips);
    int ProductIndex() const { return _productIndex; }
    // The product at the tile's index of ResourceManager::Products; none without one.
    std::optional<Tavrin::Model::Product> Product() const;
    // Raised by a click on the tile.
    Engine::Event<StoreTileUI*>& Clicked() { return _clicked; }
    void OnPointerClick();

  protected:
    void Start() override;
    void OnEnable() override;

  private:
    void ShowPrice();

    int _productIndex = 0;
    Engine::Handle<Engine::Text> _priceTxt, _chips;
    Engine::Event<StoreTileUI*> _clicked;
};
