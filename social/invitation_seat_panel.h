#pragma once
// The invite buttons of an online table: one "+" tile over every seat view, shown exactly while
// that seat is empty and kept over the seat's picture each frame. Tapping one opens the friends
// list for that seat, given as the real seat index of the table. Shown by the HUD once the local
// seat is taken; lives with the table scene.

#include <string>
#include <vector>

#include "platform/engine/event.h"
#include "platform/engine/handle.h"
#include "ui/show_hidable.h"

class InvitationPanel;
class SeatTileUI;

class InvitationSeatPanel : public ShowHidable {
  public:
    static constexpr const char* SEATS_NOT_MATCH = "Seats and Target Players not match";

    InvitationSeatPanel() { closesOnBack = false; }

    // The tiles and the seat views of the same slots, in slot order (lists of different lengths
    // are a fault of the scene: InvalidOperation SEATS_NOT_MATCH); where each tile sits (the seat
    // view's picture; a missing one leaves the tile where it is); the panel the tiles open.
    void SetParts(std::vector<SeatTileUI*> seats, std::vector<Engine::GameObject*> targetSeatPlayers,
                  std::vector<Engine::GameObject*> anchors, InvitationPanel* invitationPanel);

    // Each frame: a tile is up exactly while its seat view is not (the seat is empty).
    void UpdateSeats();
    void SeatOnClicked(SeatTileUI& tile);
    const std::vector<Engine::Handle<SeatTileUI>>& Seats() const { return _seats; }

  protected:
    // The tiles are in place from the first frame they show.
    void OnEnable() override;
    void Update() override { UpdateSeats(); }

  private:
    std::vector<Engine::Handle<SeatTileUI>> _seats;
    std::vector<Engine::Handle<Engine::GameObject>> _targetSeatPlayers;
    std::vector<Engine::Handle<Engine::GameObject>> _anchors;
    Engine::Handle<InvitationPanel> _invitationPanel;
    std::vector<Engine::Subscription> _clicks;
};

// Builds the hidden seat panel with one tile for each seat view, over the table's HUD.
InvitationSeatPanel* BuildInvitationSeatPanel(Engine::World& world,
                                              const std::vector<Engine::GameObject*>& seatViews,
                                              const std::vector<Engine::GameObject*>& anchors,
                                              InvitationPanel* invitationPanel);
