#pragma once
// The shared pop-up: a title, a message and up to as many buttons as the scene gives it. Writing
// the view model fills the texts and binds the buttons (each runs its action, then hides the
// pop-up); ShowAsConfirm asks a Yes/No question. Owned by the shared interface, which outlives
// scene loads.

#include <functional>
#include <string>
#include <vector>

#include "platform/engine/ui/rgba.h"
#include "ui/show_hidable.h"

namespace Engine {
class Button;
class Text;
}  // namespace Engine

class PopUpPanel : public ShowHidable {
  public:
    struct ViewModel {
        struct Button {
            static const Engine::Rgba POSITIVE_COLOR;
            static const Engine::Rgba NEGATIVE_COLOR;
            static const Engine::Rgba NORMAL_COLOR;

            std::string Title;
            std::function<void()> Action;
            Engine::Rgba Color = NORMAL_COLOR;
        };
        std::string Title;
        std::string Message;
        std::vector<Button> Buttons;
    };

    // The scene's parts: the two labels and the button slots in display order.
    void SetParts(Engine::Text* titleTxt, Engine::Text* messageTxt, std::vector<Engine::Button*> buttons);
    const std::vector<Engine::Handle<Engine::Button>>& Buttons() const { return _buttons; }

    const ViewModel& MViewModel() const { return _mViewModel; }
    // Applies the content at once; it does not show the pop-up.
    void SetMViewModel(ViewModel viewModel);

    // "No" (position 0) and "Yes" (position 1); complete gets the answer before the pop-up hides.
    void ShowAsConfirm(const std::string& title, const std::string& message,
                       std::function<void(bool)> complete, bool invertPositive = false);

  private:
    void ArrangeButtons();

    Engine::Handle<Engine::Text> _titleTxt;
    Engine::Handle<Engine::Text> _messageTxt;
    std::vector<Engine::Handle<Engine::Button>> _buttons;
    ViewModel _mViewModel;
};
