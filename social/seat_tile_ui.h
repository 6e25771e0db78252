#pragma once
// The invite button over one empty seat of an online table: a tap raises Clicked with the tile.
// Made and owned by the invitation seat panel, one per seat view.

#include "platform/engine/component.h"
#include "platform/engine/event.h"

class SeatTileUI : public Engine::Component {
  public:
    Engine::Event<SeatTileUI&> Clicked;

    void OnPointerClick() { Clicked.Invoke(*this); }
};
