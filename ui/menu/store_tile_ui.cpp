/*
 * Shows one entry of the product list and turns a click into an event that carries the tile
 * itself. The tile keeps an index, not a product, and looks it up again at each use.
 */
#include "ui/menu/store_tile_ui.h"

#include "backend/resource_manager.h"
#include "platform/engine/game_object.h"
#include "platform/engine/ui/text.h"
#include "rules/code_extensions.h"

void StoreTileUI::SetParts(int productIndex, Engine::Text* priceTxt, Engine::Text* chips) {
    _productIndex = productIndex;
    _priceTxt = Engine::HandleOf(priceTxt);
    _chips = Engine::HandleOf(chips);
}

std::optional<Tavrin::Model::Product> StoreTileUI::Product() const {
    const auto products = ResourceManager::Products();
    // With three products, index 3 gives none.
    if (_productIndex < 0 || _productIndex >= static_cast<int>(products.size()))
        return std::nullopt;
    return products[static_cast<std::size_t>(_productIndex)];
}

void StoreTileUI::Start() {
    const auto product = Product();
    if (!product) {
        // Start hides the whole object, so its plate and button go too.
        GetGameObject().SetActive(false);
        return;
    }
    if (auto* chips = _chips.Get())
        chips->text = CodeExtensions::ToShortString(product->Value());
    ShowPrice();
}

void StoreTileUI::OnEnable() {
    // Read again at each enabling, so a price that has changed since then appears.
    ShowPrice();
}

void StoreTileUI::ShowPrice() {
    const auto product = Product();
    auto* price = _priceTxt.Get();
    if (!product || !price)
        return;
    // The product's own price stands in when the lookup has none.
    price->text = ResourceManager::GetPriceForProduct(product->ProductId()).value_or(product->Price());
}

void StoreTileUI::OnPointerClick() {
    if (Product())
        _clicked.Invoke(this);
}
