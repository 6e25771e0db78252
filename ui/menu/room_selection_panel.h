#pragma once
// The room selection of the home screen: one tile per online table kind; choosing one hands the
// kind's id to whoever opened the panel, or, when the player's chips are short of what the kind
// asks, offers the store. Owned by the menu scene.

#include <functional>
#include <string>
#include <vector>

#include "platform/engine/handle.h"
#include "ui/show_hidable.h"

namespace Engine {
class Text;
}
class RoomTileUI;

class RoomSelectionPanel : public ShowHidable {
  public:
    using RoomSelectedDelegate = std::function<void(const std::string& roomId)>;

    const RoomSelectedDelegate& RoomSelectedListener() const { return _roomSelectedListener; }
    void SetRoomSelectedListener(RoomSelectedDelegate listener) {
        _roomSelectedListener = std::move(listener);
    }

    // The scene's tiles, and the line that says when there is no table kind at all.
    void SetParts(std::vector<RoomTileUI*> tiles, Engine::Text* emptyTxt);
    const std::vector<Engine::Handle<RoomTileUI>>& RoomTileUis() const { return _roomTileUis; }

    void TileUiOnClicked(RoomTileUI& tile);

  protected:
    void OnEnable() override;

  private:
    RoomSelectedDelegate _roomSelectedListener;
    std::vector<Engine::Handle<RoomTileUI>> _roomTileUis;
    Engine::Handle<Engine::Text> _emptyTxt;
};
