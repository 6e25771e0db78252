#pragma once
// Key and pointer input of one world. The client feeds it the window's events before each
// frame; game code asks whether a key went down this frame or is held.

#include <cstdint>
#include <string>
#include <unordered_set>
#include <vector>

namespace Engine {

// Letters and digits are their lower-case ASCII codes ('a', '0'); the rest are named here.
enum class Key : int {
    Backspace = 8,
    Tab = 9,
    Return = 13,
    Escape = 27,
    Space = 32,
    Delete = 127,
    Left = 1000,
    Right,
    Up,
    Down,
    Home,
    End,
    Insert,
    Shift,    // either one
    Control,  // either one
};
constexpr Key KeyOf(char c) {
    return static_cast<Key>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
}

struct PointerState {
    float x = 0, y = 0;            // in the logical canvas
    float pressX = 0, pressY = 0;  // where the last press went down, if the pointer moved on in the frame
    bool down = false;             // held
    bool pressed = false;          // went down this frame
    bool released = false;         // went up this frame
};

// A key that went down, with the modifiers held at that moment and how many bytes of the frame's
// typed text came before it: a text field replays a frame's keys and text in the order they came.
struct KeyPress {
    Key key = Key::Space;
    bool shift = false;
    bool control = false;
    std::size_t textBefore = 0;
};

class Input {
  public:
    void PressKey(Key key);
    void ReleaseKey(Key key);
    void MovePointer(float x, float y);
    void PressPointer(float x, float y);
    void ReleasePointer(float x, float y);
    // Lets go of the pointer and every key without a release of the pointer (the window lost
    // the focus): nothing counts as clicked.
    void CancelAll();
    void AddText(const std::string& utf8) { _text += utf8; }

    bool GetKeyDown(Key key) const { return _down.count(static_cast<int>(key)) > 0; }
    // Every key that went down this frame, in order: a slow frame can hold a quick double tap, or
    // a chord and the keys around it.
    const std::vector<KeyPress>& KeyPresses() const { return _presses; }
    bool GetKey(Key key) const { return _held.count(static_cast<int>(key)) > 0; }
    bool GetKeyUp(Key key) const { return _up.count(static_cast<int>(key)) > 0; }
    const PointerState& Pointer() const { return _pointer; }
    const std::string& Text() const { return _text; }

    // Forgets what happened this frame (keys that went down or up, typed text).
    void EndFrame();

  private:
    std::unordered_set<int> _down, _held, _up;
    std::vector<KeyPress> _presses;
    PointerState _pointer;
    std::string _text;
};

}  // namespace Engine
