#pragma once
// One table kind on the room selection: its name and the chips it asks for; a click raises
// Clicked. Its table kind is set when the panel is built; a kind that the configuration does
// not hold hides the tile. Owned by the room selection panel.

#include <optional>
#include <string>

#include "backend/room_info.h"
#include "platform/engine/handle.h"
#include "platform/engine/ui/selectable.h"
#include "platform/engine/ui/ui_event.h"

namespace Engine {
class Text;
}

class RoomTileUI : public Engine::Selectable {
  public:
    Engine::UiEvent<RoomTileUI&> Clicked;

    void SetParts(std::string roomId, Engine::Text* nameTxt, Engine::Text* chipsTxt);
    const std::string& RoomId() const { return _roomId; }
    // The table kind of the configuration; none when the configuration does not hold it.
    std::optional<Tavrin::Model::RoomInfo> RoomInfo() const;

    void OnPointerClick() override { Clicked.Invoke(*this); }

  protected:
    void Start() override;

  private:
    std::string _roomId;
    Engine::Handle<Engine::Text> _nameTxt;
    Engine::Handle<Engine::Text> _chipsTxt;
};
