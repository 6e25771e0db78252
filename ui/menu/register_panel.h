#pragma once
// The form that creates an e-mail account (name, e-mail, password) and logs into it. Owned by
// the menu scene.

#include "ui/menu/form_panel.h"

namespace Menu {

class RegisterPanel : public FormPanel {
  public:
    void SetParts(Engine::InputField* nameTextField, Engine::InputField* emailTextField,
                  Engine::InputField* passwordTextField, Engine::Text* statusTxt);
    Engine::InputField* NameTextField() const { return _nameTextField.Get(); }
    Engine::InputField* EmailTextField() const { return _emailTextField.Get(); }
    Engine::InputField* PasswordTextField() const { return _passwordTextField.Get(); }

    void OnClickRegister();

  private:
    Engine::Handle<Engine::InputField> _nameTextField;
    Engine::Handle<Engine::InputField> _emailTextField;
    Engine::Handle<Engine::InputField> _passwordTextField;
};

}  // namespace Menu
