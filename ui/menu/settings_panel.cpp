/*
 * Links the check box and the stored setting both ways: Show loads the setting into the box, and a
 * change of the box stores it.
 */
#include "ui/menu/settings_panel.h"

#include "backend/settings.h"
#include "platform/engine/ui/toggle.h"

void SettingsPanel::SetIncludeEightToggle(Engine::Toggle* toggle) {
    _includeEightToggle = Engine::HandleOf(toggle);
    // A null toggle leaves the panel without a check box, and Show then skips it.
    if (toggle)
        toggle->onValueChanged.AddListener([this](bool check) { OnToggleCheckBox(check); });
}

void SettingsPanel::Show(bool animate, std::function<void()> completed) {
    if (auto* toggle = _includeEightToggle.Get())
        toggle->SetIsOn(Settings::IncludeEight(), false);
    ShowHidable::Show(animate, std::move(completed));
}

void SettingsPanel::OnToggleCheckBox(bool check) {
    Settings::SetIncludeEight(check);
}
