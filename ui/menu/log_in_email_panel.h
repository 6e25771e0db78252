#pragma once
// The e-mail log-in form, with the way on to creating an account. Owned by the menu scene.

#include "ui/menu/form_panel.h"

namespace Menu {

class LogInEmailPanel : public FormPanel {
  public:
    void SetParts(Engine::InputField* emailTextField, Engine::InputField* passwordTextField,
                  Engine::Text* statusTxt);
    Engine::InputField* EmailTextField() const { return _emailTextField.Get(); }
    Engine::InputField* PasswordTextField() const { return _passwordTextField.Get(); }

    void OnClickLogIn();
    void OnClickRegister();

  private:
    Engine::Handle<Engine::InputField> _emailTextField;
    Engine::Handle<Engine::InputField> _passwordTextField;
};

}  // namespace Menu
