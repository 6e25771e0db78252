#pragma once
// The text of a one-line editor with its caret and selection. Positions count code points, so
// an edit never splits a multi-byte character. The selection runs between the anchor (where it
// began) and the caret (where it grows); with both at one place there is none.

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace Engine {

class TextEdit {
  public:
    // The whole text counts as one word, so that word steps in a password reveal nothing of it.
    bool oneWord = false;

    const std::string& Text() const { return _text; }
    int Length() const { return _length; }
    int Caret() const { return _caret; }
    int Anchor() const { return _anchor; }
    bool HasSelection() const { return _caret != _anchor; }
    int SelectionStart() const { return std::min(_caret, _anchor); }
    int SelectionEnd() const { return std::max(_caret, _anchor); }
    std::string Selected() const;

    // Replaces the whole text; the caret goes to its end.
    void SetText(const std::string& text);
    // Both ends are kept inside the text.
    void Select(int anchor, int caret);
    // Moves the caret; with extend the anchor stays, so the selection follows the caret.
    void MoveTo(int position, bool extend);
    // Puts utf8 in place of the selection (at the caret when there is none), without its
    // control characters and malformed bytes, cut where the text would pass limit code points
    // (0: no limit). Returns whether characters were cut at the limit.
    bool Replace(const std::string& utf8, int limit);
    // Removes the selection, or with none the character (word) before or after the caret.
    // Returns whether the text changed.
    bool Erase(bool forward, bool word);

    // The start of the word before a position and the end of the word after it.
    int WordStart(int from) const;
    int WordEnd(int from) const;
    // The word, run of spaces or run of marks at a position, as [start, end).
    std::pair<int, int> WordAround(int at) const;

  private:
    enum class Kind { Space, Word, Mark };
    Kind KindAt(int index) const;
    void Remove(int start, int end);

    std::string _text;
    std::vector<char32_t> _codePoints;  // of _text, for word steps
    int _length = 0;
    int _caret = 0, _anchor = 0;
};

}  // namespace Engine
