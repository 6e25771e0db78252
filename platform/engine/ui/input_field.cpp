#include "platform/engine/ui/input_field.h"

#include <cmath>

#include "platform/engine/game_object.h"
#include "platform/engine/ui/canvas_group.h"
#include "platform/engine/ui/event_system.h"
#include "platform/engine/ui/rect_transform.h"
#include "platform/engine/ui/text.h"
#include "platform/engine/world.h"

namespace Engine {

namespace {
int CodePoints(const std::string& utf8) {
    int n = 0;
    for (unsigned char c : utf8)
        if ((c & 0xC0) != 0x80)
            ++n;
    return n;
}
constexpr double REPEAT_DELAY = 0.45, REPEAT_EVERY = 0.05;
}  // namespace

void InputField::SetText(const std::string& text) {
    if (text == _text)
        return;
    _text = text;
    onValueChanged.Invoke(_text);
}

std::string InputField::DisplayText() const {
    if (contentType != ContentType::Password)
        return _text;
    std::string dots;
    for (int i = 0; i < CodePoints(_text); ++i)
        dots += "\u2022";
    return dots;
}

void InputField::OnFocusGained() {
    _focused = true;
    _focusTime = GetWorld().GetClock().UnscaledTime();
}

void InputField::OnFocusLost() {
    if (!_focused)
        return;
    _focused = false;
    onEndEdit.Invoke(_text);
}

void InputField::Type(const std::string& utf8) {
    std::string accepted;
    for (std::size_t i = 0; i < utf8.size();) {
        const unsigned char c = static_cast<unsigned char>(utf8[i]);
        const std::size_t len = c < 0x80         ? 1
                                : (c >> 5) == 6  ? 2
                                : (c >> 4) == 14 ? 3
                                : (c >> 3) == 30 ? 4
                                                 : 1;
        const std::string ch = utf8.substr(i, len);
        i += len;
        if (c < 0x20 || c == 0x7f)
            continue;  // control characters have keys of their own
        if (characterLimit > 0 && CodePoints(_text + accepted) >= characterLimit)
            break;
        accepted += ch;
    }
    if (!accepted.empty())
        SetText(_text + accepted);
}

void InputField::Backspace() {
    if (_text.empty())
        return;
    std::size_t end = _text.size() - 1;
    while (end > 0 && (static_cast<unsigned char>(_text[end]) & 0xC0) == 0x80)
        --end;
    SetText(_text.substr(0, end));
}

void InputField::Update() {
    Selectable::Update();
    if (!_focused)
        return;
    if (!IsInteractable()) {
        EventSystem::Of(GetWorld()).SetSelected(nullptr);
        return;
    }
    const Input& input = GetWorld().GetInput();
    const double now = GetWorld().GetClock().UnscaledTime();
    if (!input.Text().empty())
        Type(input.Text());
    if (input.GetKeyDown(Key::Backspace)) {
        Backspace();
        _repeatAt = now + REPEAT_DELAY;
    } else if (input.GetKey(Key::Backspace) && now >= _repeatAt) {
        Backspace();
        _repeatAt = now + REPEAT_EVERY;
    }
    if (input.GetKeyDown(Key::Return)) {
        onSubmit.Invoke(_text);
        EventSystem::Of(GetWorld()).SetSelected(nullptr);
    }
}

void InputField::LateUpdate() {
    if (Text* t = textComponent.Get()) {
        t->text = DisplayText();
        t->localise = false;  // what the player typed shows as typed
        t->wrap = false;
        t->showEnd = true;
    }
    if (Text* p = placeholder.Get())
        p->SetEnabled(_text.empty() && !_focused);
}

void InputField::OnRender(Renderer& renderer) {
    // The caret: after the text, blinking twice a second while focused.
    Text* t = textComponent.Get();
    if (!_focused || !t || !t->IsActiveAndEnabled())
        return;
    const double since = GetWorld().GetClock().UnscaledTime() - _focusTime;
    if (std::fmod(since, 1.0) >= 0.5)
        return;
    RectTransform* rect = t->GetRect();
    if (!rect)
        return;
    const Rect r = rect->WorldRect();
    const float width = std::min(renderer.MeasureText(t->text, t->fontSize, t->bold).x, r.w - 2);
    const float h = t->fontSize * 1.1f;
    Rgba c = caretColor;
    c.a *= CanvasGroup::AlphaOf(GetGameObject());
    renderer.FillRect({r.x + width + 1, r.y + (r.h - h) / 2, 2, h}, c.ToColor());
}

}  // namespace Engine
