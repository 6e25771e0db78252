#pragma once
#include <vector>

#include "platform/engine/singleton_in_scene.h"

namespace Tavrin {

class SeatPresenter;

// The table scene's seat places: one slot per seat view, slot i shown in view i. The table
// controllers make one seat per slot; a headless table has slots without views.
class SeatSlots : public Engine::SingletonInScene<SeatSlots> {
  public:
    static constexpr int DEFAULT_COUNT = 5;

    int Count() const { return static_cast<int>(_views.size()); }
    void SetCount(int count) { _views.assign(count > 0 ? count : 0, nullptr); }
    // The view of slot i, or none.
    SeatPresenter* View(int slot) const;
    void SetView(int slot, SeatPresenter* view);
    // The view whose current or last seat id is id, or none.
    SeatPresenter* ViewOfSeat(int id) const;

  private:
    std::vector<SeatPresenter*> _views = std::vector<SeatPresenter*>(DEFAULT_COUNT, nullptr);
};

}  // namespace Tavrin
