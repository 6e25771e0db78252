#pragma once
// The common part of the three log-in forms (guest, e-mail, registration): the status line, the
// shared busy indicator around the backend request, and closing one second after success.
// Each form is one of these on its panel object, owned by the menu scene.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/backend/backend_error.h"
#include "platform/engine/handle.h"
#include "platform/engine/ui/rgba.h"
#include "ui/show_hidable.h"

namespace Engine {
class InputField;
class Text;
}  // namespace Engine
class ProgressPanel;

namespace Menu {

class FormPanel : public ShowHidable {
  public:
    using Completed = std::function<void(const std::optional<BackendError>& error)>;

    static const Engine::Rgba ERROR_COLOR;
    static const Engine::Rgba SUCCESS_COLOR;
    static constexpr float EXIT_DELAY = 1.0f;

    ::ProgressPanel* ProgressPanel() const;
    void SetStatusTxt(Engine::Text* statusTxt);
    Engine::Text* StatusTxt() const { return _statusTxt.Get(); }

    // Caps a field at the server's limit; typing or pasting past it says why in the status line.
    void LimitField(Engine::InputField* field, int limit, std::string reason);

    // Runs the base Show, then empties the status line and the fields, so a reopened form never
    // adds to what was typed before.
    void Show(bool animate, std::function<void()> completed) override;
    // Runs the base Hide, then hides the busy indicator if it shows.
    void Hide(bool animate, std::function<void()> completed) override;

  protected:
    // Checks that every field holds text, then shows the busy indicator and starts `request`
    // with a completion that writes the status line and closes the form on success.
    void Submit(const std::vector<Engine::Handle<Engine::InputField>>& fields,
                const std::function<void(Completed)>& request, const std::string& successText);

  private:
    void SetStatus(const std::string& text, Engine::Rgba color);

    Engine::Handle<Engine::Text> _statusTxt;
    std::vector<Engine::Handle<Engine::InputField>> _limitedFields;
};

}  // namespace Menu
