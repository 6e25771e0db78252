/*
 * Keeps the check graphic enabled exactly while the switch is on: SetIsOn applies a change at
 * once, and Update repeats it for a graphic that was assigned or altered since.
 */
#include "platform/engine/ui/toggle.h"

#include "platform/engine/ui/graphic.h"

namespace Engine {

void Toggle::SetIsOn(bool on, bool notify) {
    if (on == _isOn)
        return;
    // Stored before the listeners run, so one that sets the same value again ends at the check
    // above.
    _isOn = on;
    if (Graphic* g = graphic.Get())
        g->SetEnabled(on);
    if (notify)
        onValueChanged.Invoke(on);
}

void Toggle::Update() {
    Selectable::Update();
    if (Graphic* g = graphic.Get(); g && g->Enabled() != _isOn)
        g->SetEnabled(_isOn);
}

}  // namespace Engine
