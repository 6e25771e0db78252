/*
 * Sends the e-mail form through FormPanel's Submit and leads on to the registration form. Submit
 * gets both fields, the request and the line for success, and the request reads the fields only
 * when it runs.
 */
#include "ui/menu/log_in_email_panel.h"

#include "backend/backend_manager.h"
#include "platform/engine/ui/input_field.h"
#include "ui/menu/register_panel.h"
#include "ui/menu/ui_manager.h"

namespace Menu {

void LogInEmailPanel::SetParts(Engine::InputField* emailTextField, Engine::InputField* passwordTextField,
                               Engine::Text* statusTxt) {
    _emailTextField = Engine::HandleOf(emailTextField);
    _passwordTextField = Engine::HandleOf(passwordTextField);
    SetStatusTxt(statusTxt);
}

void LogInEmailPanel::OnClickLogIn() {
    Submit(
        {_emailTextField, _passwordTextField},
        [this](Completed completed) {
            BackendManager::Instance()->LogInBackendUser(_emailTextField->GetText(),
                                                         _passwordTextField->GetText(), std::move(completed));
        },
        "Logged In Successfully!");
}

void LogInEmailPanel::OnClickRegister() {
    if (auto* manager = UIManager::Instance())
        if (auto* panel = manager->RegisterPanel())
            panel->Show(true, nullptr);
    // The form hides itself even when no registration panel was found, so the two are not left
    // open together.
    Hide(true, nullptr);
}

}  // namespace Menu
