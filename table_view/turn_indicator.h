#pragma once
#include "platform/engine/component.h"

namespace Engine {
class Image;
}

namespace Tavrin {

// The ring around a seat's picture that drains during its betting window or turn. It runs on
// the device's own clock and snaps to the authoritative elapsed time (fed in by the seat view)
// only when the two drift apart by more than SNAP_SECONDS. Lives on the ring's object; its
// visibility is the seat view's turn flag.
class TurnIndicator : public Engine::Component {
  public:
    static constexpr float SNAP_SECONDS = 0.7f;

    float MaxTime = 15;
    float TargetProgressTime = 0;

    float ProgressTime() const { return _progressTime; }
    // Sets the ring's fill to 1 - value / MaxTime.
    void SetProgressTime(float value);
    // The ring picture (by default the first picture of the object).
    void SetRing(Engine::Image* ring) { _ring = ring; }
    // The fill of the ring picture, 1 full to 0 empty.
    float Fill() const;

  protected:
    void Awake() override;
    void OnEnable() override;
    void Update() override;

  private:
    Engine::Image* _ring = nullptr;
    float _progressTime = 0;
};

}  // namespace Tavrin
