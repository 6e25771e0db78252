/*
 * Holds the three fields of the account form and turns a click into a backend registration, run
 * through the base form's Submit with the fields, the action and the success text.
 */
#include "ui/menu/register_panel.h"

#include "backend/backend_manager.h"
#include "platform/engine/ui/input_field.h"

namespace Menu {

void RegisterPanel::SetParts(Engine::InputField* nameTextField, Engine::InputField* emailTextField,
                             Engine::InputField* passwordTextField, Engine::Text* statusTxt) {
    _nameTextField = Engine::HandleOf(nameTextField);
    _emailTextField = Engine::HandleOf(emailTextField);
    _passwordTextField = Engine::HandleOf(passwordTextField);
    SetStatusTxt(statusTxt);
}

void RegisterPanel::OnClickRegister() {
    Submit(
        {_nameTextField, _emailTextField, _passwordTextField},
        [this](Completed completed) {
            // The texts are read when Submit runs this action, and its completion is moved on to
            // the backend call.
            BackendManager::Instance()->RegisterBackendUser(
                _nameTextField->GetText(), _emailTextField->GetText(), _passwordTextField->GetText(),
                std::move(completed));
        },
        "Registered Successfully!");
}

}  // namespace Menu
