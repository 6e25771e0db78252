/*
 * Takes a tile's click through to a purchase and reports the outcome on the status line. A click
 * that passes the guards in TileUIOnClicked puts its product id in _buying; the purchase's
 * callback takes it out, stamps _answeredAt and writes the result. Both records go by product id,
 * so different products may be bought at the same time, and the status line shows whatever was
 * written last.
 */
#include "ui/menu/store_panel.h"

#include "backend/purchaser.h"
#include "backend/resource_manager.h"
#include "platform/engine/ui/text.h"
#include "platform/engine/world.h"
#include "platform/localisation/text_source.h"
#include "rules/code_extensions.h"
#include "ui/menu/store_tile_ui.h"
#include "ui/ui_theme.h"

namespace {

constexpr Engine::Rgba ERROR_RED{1, 0.45f, 0.4f, 1};

std::string FailureText() {
    // A null or differently typed purchaser makes the cast give null, and with it, as with an
    // empty error, the general text is used.
    const ResourceManager* resources = ResourceManager::Instance();
    const auto* purchaser = resources ? dynamic_cast<const Purchaser*>(resources->Purchaser()) : nullptr;
    if (purchaser && !purchaser->LastError().empty())
        return purchaser->LastError();
    return Purchaser::FAILED;
}

}  // namespace

void StorePanel::SetParts(std::vector<StoreTileUI*> tiles, Engine::Text* statusTxt) {
    _statusTxt = Engine::HandleOf(statusTxt);
    for (StoreTileUI* tile : tiles) {
        _tiles.push_back(Engine::HandleOf(tile));
        _clicks.push_back(
            tile->Clicked().Subscribe([this](StoreTileUI* clicked) { TileUIOnClicked(clicked); }));
    }
}

void StorePanel::OnEnable() {
    ShowHidable::OnEnable();
    // A store reopened during a purchase keeps its "Buying..." line; otherwise the last visit's
    // result is wiped.
    if (_buying.empty())
        SetStatus("", false);
}

void StorePanel::SetStatus(const std::string& text, bool error) {
    if (auto* status = _statusTxt.Get()) {
        status->text = text;
        status->color = error ? ERROR_RED : UiTheme::BODY;
    }
}

void StorePanel::TileUIOnClicked(StoreTileUI* tile) {
    const auto product = tile ? tile->Product() : std::nullopt;
    if (!product || CurrentShowState() != ShowState::Show)
        return;
    const std::string id = product->ProductId();
    const double now = GetWorld().GetClock().UnscaledTime();
    // A product answered at 10.0 ignores a click at 10.4 and takes one at 10.7.
    if (auto answered = _answeredAt.find(id);
        answered != _answeredAt.end() && now - answered->second < REPEAT_GUARD_SECONDS)
        return;
    // A second tap while the purchase runs buys nothing more.
    if (!_buying.insert(id).second)
        return;
    SetStatus(BUYING, false);
    Engine::Handle<StorePanel> self = Engine::HandleOf(this);
    const int value = product->Value();
    // The answer may come after the panel is gone, so the callback holds a handle rather than
    // this, and its own copies of the id and value rather than the tile. Success and failure both
    // free the product and start the repeat guard.
    ResourceManager::BuyProduct(id, [self, id, value](bool success) {
        StorePanel* panel = self.Get();
        if (!panel)
            return;
        panel->_buying.erase(id);
        panel->_answeredAt[id] = panel->GetWorld().GetClock().UnscaledTime();
        if (success)
            panel->SetStatus(
                Localisation::FormattedSource("+{0} chips. Thank you!", CodeExtensions::ToShortString(value)),
                false);
        else
            panel->SetStatus(FailureText(), true);
    });
}
