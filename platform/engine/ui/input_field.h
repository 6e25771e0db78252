#pragma once
// A one-line text entry. A press on it takes the keyboard focus; while focused it takes the
// typed text, Backspace removes the last character (repeating while held), Enter submits and
// lets go of the focus, and a press elsewhere or disabling it ends the edit. In password mode
// the text is shown as dots. The text child shows the content, or the placeholder when empty.

#include <string>

#include "platform/engine/ui/selectable.h"
#include "platform/engine/ui/ui_event.h"

namespace Engine {

class Text;

class InputField : public Selectable {
  public:
    enum class ContentType { Standard, Password };

    Handle<Text> textComponent;
    Handle<Text> placeholder;
    ContentType contentType = ContentType::Standard;
    int characterLimit = 0;  // 0: none
    Rgba caretColor{1, 1, 1, 1};
    UiEvent<const std::string&> onValueChanged;
    UiEvent<const std::string&> onEndEdit;
    UiEvent<const std::string&> onSubmit;

    const std::string& GetText() const { return _text; }
    void SetText(const std::string& text);
    bool IsFocused() const { return _focused; }
    // What the text child shows: the text, or one dot per character in password mode.
    std::string DisplayText() const;

    bool TakesFocus() const override { return true; }
    void OnFocusGained() override;
    void OnFocusLost() override;

  protected:
    void Update() override;
    void LateUpdate() override;
    void OnRender(Renderer& renderer) override;

  private:
    void Type(const std::string& utf8);
    void Backspace();

    std::string _text;
    bool _focused = false;
    double _repeatAt = 0;
    double _focusTime = 0;
};

}  // namespace Engine
