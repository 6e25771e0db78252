/*
 * Sends the guest form through FormPanel's Submit with the name field, the log-in request and the
 * line for success; the name is read from the field when the request runs, not when the form is
 * built.
 */
#include "ui/menu/log_in_as_guest_panel.h"

#include "backend/backend_manager.h"
#include "platform/engine/ui/input_field.h"

namespace Menu {

void LogInAsGuestPanel::SetParts(Engine::InputField* nameTextField, Engine::Text* statusTxt) {
    _nameTextField = Engine::HandleOf(nameTextField);
    SetStatusTxt(statusTxt);
}

void LogInAsGuestPanel::OnClickLogIn() {
    Submit(
        {_nameTextField},
        [this](Completed completed) {
            BackendManager::Instance()->LogInAsGuest(_nameTextField->GetText(), std::move(completed));
        },
        "Logged In Successfully!");
}

}  // namespace Menu
