#pragma once
#include <vector>

#include "platform/engine/singleton_in_scene.h"

namespace Tavrin {

class PlayerAdapter;

// The table scene's registry of seat views, in seat order; view 0 is the local human's. It
// also gives the table's seat slots their views, so that the table controllers put seat i into
// view i.
class PlayerAdapterManager : public Engine::SingletonInScene<PlayerAdapterManager> {
  public:
    const std::vector<PlayerAdapter*>& PlayerAdapters() const { return _playerAdapters; }
    void SetPlayerAdapters(std::vector<PlayerAdapter*> adapters);

  private:
    std::vector<PlayerAdapter*> _playerAdapters;
};

}  // namespace Tavrin
