/*
 * Asks the player for social network credentials and gives them to the log-in through a callback.
 * Ask keeps one open answer, a click on sign-in replies with the fields, and Finish closes the
 * panel or shows the error. After an error no question is open, so the next click parks the
 * credentials in _pending and calls _retry, and the next Ask takes them. Cancelling replies with
 * no credentials.
 */
#include "ui/menu/social_sign_in_panel.h"

#include <utility>

#include "platform/engine/ui/input_field.h"
#include "platform/engine/ui/text.h"
#include "platform/engine/world.h"
#include "ui/menu/form_panel.h"
#include "ui/menu/ui_manager.h"
#include "ui/ui_theme.h"

namespace Menu {

// The panel is looked up at each question, not when the prompt is made, and a missing one is
// answered with none at once. The world is captured by reference, so it must outlive the prompt.
SocialSignInPrompt SocialSignInPanel::Prompt(Engine::World& world) {
    return [&world](Answer answer) {
        UIManager* manager = UIManager::Instance(world);
        SocialSignInPanel* panel = manager ? manager->SocialSignInPanel() : nullptr;
        if (!panel)
            return answer(std::nullopt);
        panel->Ask(std::move(answer));
    };
}

void SocialSignInPanel::SetParts(Engine::InputField* emailTextField, Engine::InputField* passwordTextField,
                                 Engine::Text* statusTxt) {
    _emailTextField = Engine::HandleOf(emailTextField);
    _passwordTextField = Engine::HandleOf(passwordTextField);
    _statusTxt = Engine::HandleOf(statusTxt);
}

void SocialSignInPanel::Ask(Answer answer) {
    // Cancels a question that is still open, so its asker gets a reply before the slot is
    // overwritten.
    Reply(std::nullopt);
    _answer = std::move(answer);
    // Credentials parked by a retry click answer this question directly. The exchange empties
    // _pending, so they are used once.
    if (_pending && Showing()) {
        Reply(std::exchange(_pending, std::nullopt));
        return;
    }
    _pending.reset();
    if (auto* status = _statusTxt.Get())
        status->text.clear();
    if (auto* password = _passwordTextField.Get())
        password->SetText("");
    // The e-mail is cleared only on a fresh opening, while the password is cleared either way.
    if (!Showing()) {
        if (auto* email = _emailTextField.Get())
            email->SetText("");
        Show(true, nullptr);
    }
}

void SocialSignInPanel::Finish(const std::optional<BackendError>& error) {
    // A result that arrives after the player has closed the panel is dropped.
    if (!Showing() || CurrentShowState() == ShowState::HideAnimation)
        return;
    if (!error) {
        Hide(true, nullptr);
        return;
    }
    if (auto* status = _statusTxt.Get()) {
        status->color = FormPanel::ERROR_COLOR;
        status->text =
            error->errorMessage.empty() ? "The social network refused the sign-in." : error->errorMessage;
    }
    if (auto* password = _passwordTextField.Get())
        password->SetText("");
}

void SocialSignInPanel::OnClickSignIn() {
    const std::string email = _emailTextField ? _emailTextField->GetText() : "";
    const std::string password = _passwordTextField ? _passwordTextField->GetText() : "";
    if (email.empty() || password.empty()) {
        if (auto* status = _statusTxt.Get()) {
            status->color = FormPanel::ERROR_COLOR;
            status->text = "Some Of the Fields are Missing!";
        }
        return;
    }
    if (auto* status = _statusTxt.Get()) {
        status->color = UiTheme::BODY;
        status->text = "Signing in...";
    }
    if (_answer) {
        Reply(SocialCredentials{email, password});
        return;
    }
    // The earlier try was answered: sign in again, and give these to its question.
    _pending = SocialCredentials{email, password};
    // _pending is filled before this call, since the retry may reach Ask before it returns.
    if (_retry)
        _retry();
}

void SocialSignInPanel::OnClickCancel() {
    _pending.reset();
    Reply(std::nullopt);
    if (Showing())
        Hide(true, nullptr);
}

void SocialSignInPanel::OnDisable() {
    ShowHidable::OnDisable();
    // A menu that goes away mid-question cancels it, so the log-in does not wait for ever.
    _pending.reset();
    Reply(std::nullopt);
}

// Answers the open question at most once. The slot is emptied before the call, because the answer
// may lead to a new Ask, whose question a later clearing would wipe out.
void SocialSignInPanel::Reply(std::optional<SocialCredentials> credentials) {
    if (!_answer)
        return;
    Answer answer = std::move(_answer);
    _answer = nullptr;
    answer(std::move(credentials));
}

}  // namespace Menu
