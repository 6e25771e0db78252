/*
 * Turns window events into per-frame state. Held keys and the pointer's down flag last until
 * released or cancelled, while presses, releases and typed text last until EndFrame.
 */
#include "platform/engine/input.h"

namespace Engine {

void Input::PressKey(Key key) {
    const int k = static_cast<int>(key);
    // Repeated press events for a held key are dropped here, so each hold counts as one press.
    if (_held.insert(k).second) {
        _down.insert(k);
        _presses.push_back({key, GetKey(Key::Shift), GetKey(Key::Control), _text.size()});
    }
}

void Input::ReleaseKey(Key key) {
    const int k = static_cast<int>(key);
    if (_held.erase(k) > 0)
        _up.insert(k);
}

void Input::MovePointer(float x, float y) {
    _pointer.x = x;
    _pointer.y = y;
}

void Input::PressPointer(float x, float y) {
    MovePointer(x, y);
    _pointer.pressX = x;
    _pointer.pressY = y;
    if (!_pointer.down)
        _pointer.pressed = true;
    _pointer.down = true;
}

void Input::ReleasePointer(float x, float y) {
    MovePointer(x, y);
    if (_pointer.down)
        _pointer.released = true;
    _pointer.down = false;
}

void Input::CancelAll() {
    _pointer.down = false;
    _pointer.pressed = false;
    _pointer.released = false;
    // Unlike the pointer, held keys do report going up.
    for (int k : _held)
        _up.insert(k);
    _held.clear();
}

void Input::EndFrame() {
    // PressKey adds to _presses only together with _down, so one emptiness test covers both.
    if (!_down.empty()) {
        _down.clear();
        _presses.clear();
    }
    if (!_up.empty())
        _up.clear();
    _text.clear();
    _pointer.pressed = false;
    _pointer.released = false;
}

}  // namespace Engine
