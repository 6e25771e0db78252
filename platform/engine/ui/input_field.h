#pragma once
// A one-line text entry that edits as a desktop text box does. A press on it takes the
// keyboard focus and puts the caret at the character nearest the pointer; a drag selects, a
// double press selects a word, a triple one everything. While focused it takes the typed text
// at the caret (in place of the selection), and the keys:
// - Left/Right (Ctrl: by word), Home/End move the caret; with Shift they select.
// - Backspace/Delete remove the selection, else the character (Ctrl: word) before/after the
//   caret; they and the arrows repeat while held.
// - Ctrl+A selects all; Ctrl+C or Ctrl+Insert copies, Ctrl+X or Shift+Delete cuts (neither in
//   password mode); Ctrl+V or Shift+Insert pastes the clipboard's first line.
// - Enter submits and lets go of the focus; a press elsewhere or disabling it ends the edit.
// characterLimit (in code points) holds for typing and pasting alike. The caret blinks where it
// is and the text scrolls sideways to keep it in sight; the selection shows as a highlight
// behind the text. In password mode the text is shown as dots. The text child shows the
// content, or the placeholder when empty.

#include <optional>
#include <string>
#include <vector>

#include "platform/engine/ui/selectable.h"
#include "platform/engine/ui/text_edit.h"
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
    Rgba selectionColor{0.35f, 0.55f, 0.95f, 0.5f};
    // Once per real change of the text.
    UiEvent<const std::string&> onValueChanged;
    UiEvent<const std::string&> onEndEdit;
    UiEvent<const std::string&> onSubmit;
    // Typed or pasted characters were dropped at characterLimit.
    UiEvent<> onCharacterLimitReached;

    const std::string& GetText() const { return _edit.Text(); }
    // Replaces the text (no limit applies); the caret goes to its end.
    void SetText(const std::string& text);
    bool IsFocused() const { return _focused; }
    // What the text child shows: the text, or one dot per character in password mode.
    std::string DisplayText() const;

    // In code points; the selection runs from the anchor to the caret.
    int CaretPosition() const { return _edit.Caret(); }
    int SelectionAnchor() const { return _edit.Anchor(); }
    std::string SelectedText() const { return _edit.Selected(); }
    void Select(int anchor, int caret);
    void SelectAll();

    bool TakesFocus() const override { return true; }
    void OnFocusGained() override;
    void OnFocusLost() override;
    void OnPointerDown(const PointerState& pointer) override;
    void OnDrag(const PointerState& pointer) override;
    void OnPointerUp(const PointerState& pointer) override;

  protected:
    void Update() override;
    void LateUpdate() override;
    void OnRender(Renderer& renderer) override;

  private:
    // Where each caret position lies along the shown text, from its start, in the text's own
    // pixels; measured by the renderer that drew it, or estimated before the first drawing.
    struct Measures {
        std::string shown;
        float size = 0, pixelScale = -1;
        bool bold = false;
        std::vector<float> offsets;
    };

    void Edit(bool changed);
    void Type(const std::string& utf8);
    void Copy(bool cut);
    void Paste();
    void Step(Key key, bool shift, bool control);
    // One key that went down; false when it ended the edit (Return).
    bool Press(const KeyPress& press, double now);
    bool Password() const { return contentType == ContentType::Password; }
    const Measures& Measured(Renderer* renderer);
    // The shown text's left edge in the text's rectangle, in its own pixels.
    float Origin(float width) const;
    int PositionAt(float x);
    void KeepCaretInSight(float width);

    TextEdit _edit;
    Measures _measures;
    float _scroll = 0;
    bool _focused = false;
    bool _dragging = false;
    int _presses = 0;
    double _lastPressAt = -1;
    float _lastPressX = 0;
    std::optional<Key> _repeatKey;  // the editing key held down
    double _repeatAt = 0;
    double _blinkFrom = 0;
};

}  // namespace Engine
