#pragma once
// The chip store: one tile per product, a purchase on a click, and a status line that says what
// came of it. The chips are credited by the purchase controller, once per purchase, not here, so
// a tile that closed before the answer loses nothing and a double tap buys once. Open it with
// Show(animate, completed), from the home screen and wherever chips are short. Owned by the menu
// scene.

#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/engine/event.h"
#include "platform/engine/handle.h"
#include "ui/show_hidable.h"

namespace Engine {
class Text;
}

class StoreTileUI;

class StorePanel : public ShowHidable {
  public:
    static constexpr const char* BUYING = "Buying...";
    // Clicks on a tile this soon (real seconds) after its purchase answered are the rest of a
    // double click, not a second purchase.
    static constexpr double REPEAT_GUARD_SECONDS = 0.6;

    void SetParts(std::vector<StoreTileUI*> tiles, Engine::Text* statusTxt);
    void TileUIOnClicked(StoreTileUI* tile);
    const std::vector<Engine::Handle<StoreTileUI>>& Tiles() const { return _tiles; }
    bool Buying(const std::string& productId) const { return _buying.contains(productId); }

  protected:
    void OnEnable() override;

  private:
    void SetStatus(const std::string& text, bool error);

    std::vector<Engine::Handle<StoreTileUI>> _tiles;
    std::vector<Engine::Subscription> _clicks;
    Engine::Handle<Engine::Text> _statusTxt;
    std::set<std::string> _buying;
    std::map<std::string, double> _answeredAt;
};
