#pragma once
// The social network's own sign-in, as the menus show it: the network account's e-mail and
// password, handed to the social SDK's prompt, or none when the player cancels. It stays open
// until the log-in that asked is answered: a refusal shows the server's message in red and
// another try signs in again from here. Sits above the busy indicator that the log-in shows
// meanwhile. Owned by the menu scene.

#include <functional>
#include <optional>

#include "platform/backend/backend_error.h"
#include "platform/engine/handle.h"
#include "platform/social/social_sign_in.h"
#include "ui/show_hidable.h"

namespace Engine {
class InputField;
class Text;
}  // namespace Engine

namespace Menu {

class SocialSignInPanel : public ShowHidable {
  public:
    using Answer = std::function<void(std::optional<SocialCredentials>)>;

    // The prompt for the social SDK of `world`: asks the current menu's panel, and answers none
    // (a cancelled sign-in) where there is no menu.
    static SocialSignInPrompt Prompt(Engine::World& world);

    void SetParts(Engine::InputField* emailTextField, Engine::InputField* passwordTextField,
                  Engine::Text* statusTxt);
    Engine::InputField* EmailTextField() const { return _emailTextField.Get(); }
    Engine::InputField* PasswordTextField() const { return _passwordTextField.Get(); }

    // Shows the panel; a question still open is answered none first. A reopened panel starts
    // with empty fields.
    void Ask(Answer answer);
    // The answer to the log-in that asked: closes the panel, or shows why it was refused.
    void Finish(const std::optional<BackendError>& error);
    // Starts the log-in again, for a try after a refusal (the question was answered already).
    void SetRetry(std::function<void()> retry) { _retry = std::move(retry); }
    void OnClickSignIn();
    void OnClickCancel();

  protected:
    void OnDisable() override;

  private:
    void Reply(std::optional<SocialCredentials> credentials);

    Engine::Handle<Engine::InputField> _emailTextField;
    Engine::Handle<Engine::InputField> _passwordTextField;
    Engine::Handle<Engine::Text> _statusTxt;
    Answer _answer;
    std::function<void()> _retry;
    // Typed for a try that waits for the log-in's new question.
    std::optional<SocialCredentials> _pending;
};

}  // namespace Menu
