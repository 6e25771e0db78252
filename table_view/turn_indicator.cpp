#include "table_view/turn_indicator.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/game_object.h"
#include "platform/engine/ui/image.h"
#include "platform/engine/world.h"
#include "table/banker.h"

namespace Tavrin {

void TurnIndicator::Awake() {
    if (!_ring)
        _ring = GetGameObject().GetComponent<Engine::Image>();
    if (auto* banker = Banker::Instance(GetWorld()))
        MaxTime = banker->PlayerTurnTime();
}

void TurnIndicator::OnEnable() {
    SetProgressTime(0);
}

void TurnIndicator::SetProgressTime(float value) {
    _progressTime = value;
    if (!_ring)
        return;
    const float fill = MaxTime > 0 ? std::clamp(1 - value / MaxTime, 0.0f, 1.0f) : 0.0f;
    _ring->SetFillAmount(fill);
    // Green while there is time, through amber to red as it runs out, in steps: a colour that
    // changed every frame would repaint the whole ring every frame instead of its moving end.
    constexpr float STEPS = 24;
    const float warm = std::round(std::clamp((0.6f - fill) / 0.6f, 0.0f, 1.0f) * STEPS) / STEPS;
    _ring->color = Engine::Rgba{0.35f + 0.62f * warm, 0.86f - 0.5f * warm * warm, 0.42f - 0.2f * warm, 1};
}

float TurnIndicator::Fill() const {
    return _ring ? _ring->FillAmount() : 0;
}

void TurnIndicator::Update() {
    if (std::abs(_progressTime - TargetProgressTime) > SNAP_SECONDS)
        SetProgressTime(TargetProgressTime);
    else
        SetProgressTime(_progressTime + static_cast<float>(GetWorld().GetClock().DeltaTime()));
}

}  // namespace Tavrin
