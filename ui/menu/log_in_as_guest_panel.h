#pragma once
// The guest log-in form: the name the player goes by, bound to this device. Owned by the menu
// scene.

#include "ui/menu/form_panel.h"

namespace Menu {

class LogInAsGuestPanel : public FormPanel {
  public:
    void SetParts(Engine::InputField* nameTextField, Engine::Text* statusTxt);
    Engine::InputField* NameTextField() const { return _nameTextField.Get(); }

    void OnClickLogIn();

  private:
    Engine::Handle<Engine::InputField> _nameTextField;
};

}  // namespace Menu
