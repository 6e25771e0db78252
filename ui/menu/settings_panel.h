#pragma once
// The settings panel of the home screen: the one local game setting, whether eights are in the
// deck, as a check box kept in the preferences. Owned by the menu scene.

#include "platform/engine/handle.h"
#include "ui/show_hidable.h"

namespace Engine {
class Toggle;
}

class SettingsPanel : public ShowHidable {
  public:
    void SetIncludeEightToggle(Engine::Toggle* toggle);
    Engine::Toggle* IncludeEightToggle() const { return _includeEightToggle.Get(); }

    // Sets the check box to the stored setting first, then runs the base Show.
    void Show(bool animate, std::function<void()> completed) override;
    void OnToggleCheckBox(bool check);

  private:
    Engine::Handle<Engine::Toggle> _includeEightToggle;
};
