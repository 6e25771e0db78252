/*
 * Edits one line of text with the keyboard, pointer and clipboard, and draws its selection and
 * caret. Changes go through _edit; Edit then restarts the caret's blinking and reports changed
 * text. Update applies the frame's keys and typed text, LateUpdate copies the result to the Text
 * component, and OnRender measures it, scrolls it and draws the marks. Those measurements are
 * kept, so that a later pointer press can be matched to the characters last drawn.
 */
#include "platform/engine/ui/input_field.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/clipboard.h"
#include "platform/engine/game_object.h"
#include "platform/engine/renderer.h"
#include "platform/engine/ui/canvas_group.h"
#include "platform/engine/ui/event_system.h"
#include "platform/engine/ui/rect_transform.h"
#include "platform/engine/ui/text.h"
#include "platform/engine/utf8.h"
#include "platform/engine/world.h"

namespace Engine {

namespace {
constexpr double REPEAT_DELAY = 0.45, REPEAT_EVERY = 0.05;
// Presses this close in time and place count as a double (or triple) press.
constexpr double MULTI_PRESS_SECONDS = 0.4;
constexpr float MULTI_PRESS_DISTANCE = 4;
// Keys that act again while held; the other keys act once for each press.
constexpr Key REPEATING[] = {Key::Left, Key::Right, Key::Backspace, Key::Delete};
}  // namespace

void InputField::SetText(const std::string& text) {
    // Equal text raises no event, so a handler of onValueChanged that writes the same text back
    // does not call itself forever.
    if (text == _edit.Text())
        return;
    _edit.SetText(text);
    onValueChanged.Invoke(_edit.Text());
}

std::string InputField::DisplayText() const {
    if (!Password())
        return _edit.Text();
    std::string dots;
    // One dot for each position of the edit, so caret and selection positions also index the text
    // shown.
    for (int i = 0; i < _edit.Length(); ++i)
        dots += "\u2022";
    return dots;
}

void InputField::Select(int anchor, int caret) {
    _edit.Select(anchor, caret);
    Edit(false);
}

void InputField::SelectAll() {
    Select(0, _edit.Length());
}

void InputField::OnFocusGained() {
    _focused = true;
    _repeatKey.reset();
    // The caret starts at the end. When a press gave the focus, OnPointerDown follows and moves it
    // to the place pressed.
    _edit.MoveTo(_edit.Length(), false);
    Edit(false);
}

void InputField::OnFocusLost() {
    if (!_focused)
        return;
    _focused = false;
    _dragging = false;
    // Drops the selection but leaves the caret in place. The field is already out of focus when
    // onEndEdit runs.
    _edit.MoveTo(_edit.Caret(), false);
    onEndEdit.Invoke(_edit.Text());
}

void InputField::Edit(bool changed) {
    // The caret shows steadily for a moment after each edit or move, as it does on the desktop.
    _blinkFrom = GetWorld().GetClock().UnscaledTime();
    if (changed)
        onValueChanged.Invoke(_edit.Text());
}

void InputField::Type(const std::string& utf8) {
    // Typing over a selection with the same characters is no change, so the texts are compared.
    // When the limit cuts the input, onValueChanged comes before onCharacterLimitReached.
    const std::string before = _edit.Text();
    const bool cut = _edit.Replace(utf8, characterLimit);
    Edit(_edit.Text() != before);
    if (cut)
        onCharacterLimitReached.Invoke();
}

void InputField::Copy(bool cut) {
    // What a password field holds never leaves it.
    if (Password() || !_edit.HasSelection())
        return;
    Clipboard::Of(GetWorld()).SetText(_edit.Selected());
    // The check above ensures a selection, and Erase is called as for a plain Backspace.
    if (cut)
        Edit(_edit.Erase(false, false));
}

void InputField::Paste() {
    std::string text = Clipboard::Of(GetWorld()).GetText();
    // Keeps the first line only: "one\ntwo" pastes "one". Without a line break the search gives
    // npos and substr takes the whole text; text that starts with a break pastes nothing.
    text = text.substr(0, text.find_first_of("\r\n"));
    if (!text.empty())
        Type(text);
}

void InputField::Step(Key key, bool shift, bool control) {
    const int caret = _edit.Caret();
    switch (key) {
        case Key::Left:
            // A plain arrow key collapses a selection to its edge: with 2 to 5 selected, Left goes
            // to 2 and Right to 5. With Shift the selection is extended instead.
            if (_edit.HasSelection() && !shift)
                _edit.MoveTo(_edit.SelectionStart(), false);
            else
                _edit.MoveTo(control ? _edit.WordStart(caret) : caret - 1, shift);
            break;
        case Key::Right:
            if (_edit.HasSelection() && !shift)
                _edit.MoveTo(_edit.SelectionEnd(), false);
            else
                _edit.MoveTo(control ? _edit.WordEnd(caret) : caret + 1, shift);
            break;
        case Key::Home:
            _edit.MoveTo(0, shift);
            break;
        case Key::End:
            _edit.MoveTo(_edit.Length(), shift);
            break;
        case Key::Backspace:
            // Erasing returns at once, because Edit has been called here with the result; moves
            // fall through to the Edit(false) at the end.
            Edit(_edit.Erase(false, control));
            return;
        case Key::Delete:
            Edit(_edit.Erase(true, control));
            return;
        default:
            return;
    }
    Edit(false);
}

void InputField::Update() {
    _edit.oneWord = Password();
    Selectable::Update();
    if (!_focused)
        return;
    if (!IsInteractable()) {
        // Giving up the focus this way calls OnFocusLost, so onEndEdit is still raised.
        EventSystem::Of(GetWorld()).SetSelected(nullptr);
        return;
    }
    const Input& input = GetWorld().GetInput();
    const double now = GetWorld().GetClock().UnscaledTime();
    // Keys and text in the order they came, each key with the modifiers held as it went down: a
    // burst within one frame (a fast typist, a tool) edits as it would over several frames.
    const std::string& typed = input.Text();
    // Counts the bytes of text already entered. For "abc" with a Backspace whose textBefore is 2,
    // "ab" is typed, the b is erased and "c" follows, which leaves "ac".
    std::size_t typedUpTo = 0;
    for (const KeyPress& press : input.KeyPresses()) {
        if (press.textBefore > typedUpTo) {
            Type(typed.substr(typedUpTo, press.textBefore - typedUpTo));
            typedUpTo = press.textBefore;
        }
        // Return has ended the edit, so the keys and text left in this frame are dropped.
        if (!Press(press, now))
            return;
    }
    if (typedUpTo < typed.size())
        Type(typed.substr(typedUpTo));
    // Releasing the key ends the repeat. The frame of the key press is left out because Press has
    // handled it. At most one step is made per frame, the first after 0.45 s and the next ones
    // 0.05 s apart, with the modifiers held now.
    if (_repeatKey && !input.GetKey(*_repeatKey)) {
        _repeatKey.reset();
    } else if (_repeatKey && !input.GetKeyDown(*_repeatKey) && now >= _repeatAt) {
        Step(*_repeatKey, input.GetKey(Key::Shift), input.GetKey(Key::Control));
        _repeatAt = now + REPEAT_EVERY;
    }
}

bool InputField::Press(const KeyPress& press, double now) {
    const bool shift = press.shift, control = press.control;
    const Key key = press.key;
    // The order of the tests matters: Shift+Delete has to be recognised as a cut before the test
    // for repeating keys, which also contains Delete and would erase without copying.
    if (control && key == KeyOf('a')) {
        SelectAll();
    } else if (control && (key == KeyOf('c') || key == Key::Insert)) {
        Copy(false);
    } else if ((control && key == KeyOf('x')) || (shift && !control && key == Key::Delete)) {
        Copy(true);
    } else if ((control && key == KeyOf('v')) || (shift && !control && key == Key::Insert)) {
        Paste();
    } else if (std::find(std::begin(REPEATING), std::end(REPEATING), key) != std::end(REPEATING)) {
        Step(key, shift, control);
        _repeatKey = key;
        _repeatAt = now + REPEAT_DELAY;
    } else if (key == Key::Home || key == Key::End) {
        Step(key, shift, control);
    } else if (key == Key::Return) {
        // Submitting comes before the loss of focus, so onSubmit is raised ahead of onEndEdit.
        onSubmit.Invoke(_edit.Text());
        EventSystem::Of(GetWorld()).SetSelected(nullptr);
        return false;
    }
    return true;
}

void InputField::LateUpdate() {
    // Runs after the edits of Update, so the text drawn in this frame includes them.
    if (Text* t = textComponent.Get()) {
        t->text = DisplayText();
        t->localise = false;  // what the player typed shows as typed
        t->wrap = false;
        t->scrolls = true;
    }
    if (Text* p = placeholder.Get())
        p->SetEnabled(_edit.Text().empty() && !_focused);
}

void InputField::OnPointerDown(const PointerState& pointer) {
    // EventSystem moves the focus before it calls this, so the press that selects the field also
    // places the caret.
    if (!_focused)
        return;
    const double now = GetWorld().GetClock().UnscaledTime();
    const bool again = now - _lastPressAt <= MULTI_PRESS_SECONDS &&
                       std::abs(pointer.pressX - _lastPressX) <= MULTI_PRESS_DISTANCE;
    // Quick presses count 1, 2, 3 and then 1 again: caret, word, whole text, caret. Only the
    // horizontal distance from the previous press is compared.
    _presses = again ? _presses % 3 + 1 : 1;
    _lastPressAt = now;
    _lastPressX = pointer.pressX;
    const int at = PositionAt(pointer.pressX);
    if (_presses == 2) {
        const auto [start, end] = _edit.WordAround(at);
        _edit.Select(start, end);
    } else if (_presses == 3) {
        _edit.Select(0, _edit.Length());
    } else {
        const Input& input = GetWorld().GetInput();
        // Shift let go in the same frame as the press still counts as held.
        _edit.MoveTo(at, input.GetKey(Key::Shift) || input.GetKeyUp(Key::Shift));
    }
    // Only a single press starts a drag. Otherwise the OnDrag that follows in the same frame could
    // replace the selected word or text.
    _dragging = _presses == 1;
    Edit(false);
}

// Also called in the frame of the release, which may have moved the pointer on.
void InputField::OnDrag(const PointerState& pointer) {
    if (!_dragging || !_focused)
        return;
    const int at = PositionAt(pointer.x);
    // A pointer held still must not call Edit, which would keep restarting the blinking.
    if (at == _edit.Caret())
        return;
    _edit.MoveTo(at, true);
    Edit(false);
}

void InputField::OnPointerUp(const PointerState&) {
    _dragging = false;
}

// Returns the widths of the text's beginnings: offsets[i] is where position i lies, in layout
// units. Without a renderer it reuses the last measurements if the text is the same, and otherwise
// estimates them.
const InputField::Measures& InputField::Measured(Renderer* renderer) {
    Text* t = textComponent.Get();
    const std::string shown = DisplayText();
    const bool bold = t && t->bold;
    float size = t ? t->fontSize : 24;
    if (renderer && t) {
        if (const RectTransform* rect = t->GetRect()) {
            const Rect layout = rect->LayoutRect();
            size = t->FittedSize(*renderer, layout.w, layout.h);
        }
    }
    // The 0 marks an estimate: it differs from the scale of a real drawing, so the next one
    // measures again.
    const float pixelScale = renderer ? renderer->PixelScale() : 0;
    // Between drawings, what was last drawn is what the pointer points at.
    if (shown == _measures.shown && !_measures.offsets.empty() &&
        (!renderer ||
         (size == _measures.size && bold == _measures.bold && pixelScale == _measures.pixelScale)))
        return _measures;
    _measures.shown = shown;
    _measures.size = size;
    _measures.bold = bold;
    _measures.pixelScale = pixelScale;
    _measures.offsets.clear();
    const int length = Utf8::CodePoints(shown);
    // Includes both ends, so a text of three characters has four offsets, the first for the empty
    // beginning. The list is therefore never empty after measuring.
    for (int i = 0; i <= length; ++i) {
        const std::string start = shown.substr(0, Utf8::ByteOffset(shown, i));
        _measures.offsets.push_back(renderer ? renderer->MeasureText(start, size, bold).x
                                             : EstimateTextSize(start, size, bold).x);
    }
    return _measures;
}

// Gives the left edge of the text within a field of this width. A text 120 wide in a field of 200
// starts at 40 when centred and at 80 when aligned right; a text too long for the field is shifted
// by the scroll, whatever its alignment.
float InputField::Origin(float width) const {
    const float textWidth = _measures.offsets.empty() ? 0 : _measures.offsets.back();
    const Text* t = textComponent.Get();
    if (textWidth > width || !t)
        return -_scroll;
    if (t->alignment == TextAlign::Center)
        return (width - textWidth) / 2;
    if (t->alignment == TextAlign::Right)
        return width - textWidth;
    return 0;
}

int InputField::PositionAt(float x) {
    Text* t = textComponent.Get();
    const RectTransform* rect = t ? t->GetRect() : nullptr;
    if (!rect)
        return _edit.Caret();
    const Rect world = rect->WorldRect(), layout = rect->LayoutRect();
    const float scale = layout.w > 0 ? world.w / layout.w : 1;
    const auto& offsets = Measured(nullptr).offsets;
    // Undoes the placement used in OnRender. With x 150, world.x 100, scale 2 and origin 5, the
    // pointer is at 50 / 2 - 5 = 20 within the text. The nearest offset wins, the earlier one on a
    // tie.
    const float local = (x - world.x) / scale - Origin(layout.w);
    int nearest = 0;
    for (int i = 1; i < static_cast<int>(offsets.size()); ++i)
        if (std::abs(offsets[static_cast<std::size_t>(i)] - local) <
            std::abs(offsets[static_cast<std::size_t>(nearest)] - local))
            nearest = i;
    return std::min(nearest, _edit.Length());
}

void InputField::KeepCaretInSight(float width) {
    const auto& offsets = _measures.offsets;
    const float textWidth = offsets.empty() ? 0 : offsets.back();
    if (textWidth <= width) {
        _scroll = 0;
        return;
    }
    // Scrolls just enough: in a width of 100, a caret at 130 moves the scroll from 0 to 30, and a
    // caret then going back to 20 moves it to 20.
    const float caret = offsets[std::min(static_cast<std::size_t>(_edit.Caret()), offsets.size() - 1)];
    if (caret < _scroll)
        _scroll = caret;
    if (caret > _scroll + width)
        _scroll = caret - width;
    // No empty space after the end once the text is shortened.
    _scroll = std::clamp(_scroll, 0.0f, textWidth - width);
}

void InputField::OnRender(Renderer& renderer) {
    Text* t = textComponent.Get();
    RectTransform* rect = t ? t->GetRect() : nullptr;
    if (!t || !rect || !t->IsActiveAndEnabled())
        return;
    const Rect world = rect->WorldRect(), layout = rect->LayoutRect();
    const float scale = layout.w > 0 ? world.w / layout.w : 1;
    // Measuring comes first, because KeepCaretInSight and Origin read the stored offsets. The
    // scroll is passed on even without focus, since the text still needs it.
    const Measures& m = Measured(&renderer);
    KeepCaretInSight(layout.w);
    t->scroll = _scroll;
    if (!_focused)
        return;
    const float alpha = CanvasGroup::AlphaOf(GetGameObject());
    const float left = world.x + Origin(layout.w) * scale;
    // The marks are 1.15 times the text size high and centred: size 20 at scale 2 gives 46.
    const float h = m.size * 1.15f * scale;
    const float y = world.y + (world.h - h) / 2;
    auto at = [&](int position) {
        return left + m.offsets[std::min(static_cast<std::size_t>(position), m.offsets.size() - 1)] * scale;
    };
    // A little wider than the text, so that the caret shows whole at either end.
    renderer.PushClip({world.x - 2 * scale, world.y, world.w + 4 * scale, world.h});
    if (_edit.HasSelection()) {
        Rgba c = selectionColor;
        c.a *= alpha;
        const float from = at(_edit.SelectionStart());
        renderer.FillRect({from, y, at(_edit.SelectionEnd()) - from, h}, c.ToColor());
    } else if (std::fmod(GetWorld().GetClock().UnscaledTime() - _blinkFrom, 1.0) < 0.5) {
        // Shown for the first half of each second counted from the last Edit, and only while
        // nothing is selected.
        Rgba c = caretColor;
        c.a *= alpha;
        renderer.FillRect({at(_edit.Caret()) - 1 * scale, y, 2 * scale, h}, c.ToColor());
    }
    // The early returns all come before PushClip, so each push has its pop.
    renderer.PopClip();
}

}  // namespace Engine
