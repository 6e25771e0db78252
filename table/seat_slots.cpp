/*
 * Stores and finds seat views by slot; a slot out of range reads as null and is ignored on
 * writing.
 */
#include "table/seat_slots.h"

#include "table/seat_presenter.h"

namespace Tavrin {

SeatPresenter* SeatSlots::View(int slot) const {
    return slot >= 0 && slot < Count() ? _views[static_cast<std::size_t>(slot)] : nullptr;
}

void SeatSlots::SetView(int slot, SeatPresenter* view) {
    if (slot >= 0 && slot < Count())
        _views[static_cast<std::size_t>(slot)] = view;
}

// The lowest slot wins when several views have the same id.
SeatPresenter* SeatSlots::ViewOfSeat(int id) const {
    for (auto* view : _views)
        if (view && view->LastSeatId() == id)
            return view;
    return nullptr;
}

}  // namespace Tavrin
