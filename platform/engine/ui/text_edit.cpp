/*
 * Edits one line of text that is kept twice, as UTF-8 bytes and as decoded code points. Caret and
 * anchor are code point positions, so a partial edit first turns them into byte offsets with
 * Utf8::ByteOffset, then changes the bytes and brings the decoded copy, the length and the caret
 * back in step. Replace and SetText decode the text anew, while Erase picks a range and leaves the
 * cut to Remove. Word steps look only at the decoded copy, sorted into spaces, words and marks by
 * KindAt.
 */
#include "platform/engine/ui/text_edit.h"

#include <algorithm>

#include "platform/engine/utf8.h"

namespace Engine {

namespace {

std::vector<char32_t> Decoded(const std::string& utf8) {
    // One position per byte that is no continuation, as Utf8 counts them, so that a malformed
    // text set from outside still edits consistently.
    std::vector<char32_t> out;
    for (std::size_t i = 0; i < utf8.size();) {
        if ((static_cast<unsigned char>(utf8[i]) & 0xC0) == 0x80) {
            ++i;
            continue;
        }
        char32_t c = 0;
        const std::size_t length = Utf8::SequenceAt(utf8, i, c);
        // A broken sequence yields one U+FFFD and a step of one byte; its continuation bytes are
        // then skipped above. The bytes E3 81 61 thus give U+FFFD and 'a', two positions, just as
        // ByteOffset counts them.
        out.push_back(length == 0 ? 0xFFFD : c);
        i += length == 0 ? 1 : length;
    }
    return out;
}

// Besides newline, tab and the like this refuses the Unicode line and paragraph separators, since
// the editor holds a single line.
bool Control(char32_t c) {
    return c < 0x20 || (c >= 0x7F && c <= 0x9F) || c == 0x2028 || c == 0x2029;
}

}  // namespace

std::string TextEdit::Selected() const {
    const std::size_t from = Utf8::ByteOffset(_text, SelectionStart());
    return _text.substr(from, Utf8::ByteOffset(_text, SelectionEnd()) - from);
}

void TextEdit::SetText(const std::string& text) {
    _text = text;
    _codePoints = Decoded(_text);
    _length = static_cast<int>(_codePoints.size());
    _caret = _anchor = _length;
}

void TextEdit::Select(int anchor, int caret) {
    _anchor = std::clamp(anchor, 0, _length);
    _caret = std::clamp(caret, 0, _length);
}

void TextEdit::MoveTo(int position, bool extend) {
    _caret = std::clamp(position, 0, _length);
    if (!extend)
        _anchor = _caret;
}

bool TextEdit::Replace(const std::string& utf8, int limit) {
    const int start = SelectionStart(), end = SelectionEnd();
    // The selection is about to go, so its characters count as free: with limit 10, length 8 and 3
    // selected, room is 10 - (8 - 3) = 5.
    const int room = limit > 0 ? limit - (_length - (end - start)) : -1;
    std::string accepted;
    int count = 0;
    bool cut = false;
    for (std::size_t i = 0; i < utf8.size();) {
        char32_t c = 0;
        const std::size_t length = Utf8::SequenceAt(utf8, i, c);
        if (length == 0) {
            ++i;
            continue;
        }
        if (!Control(c)) {
            // Checked only once a character would really be added, so trailing control characters
            // or malformed bytes do not report a cut.
            if (room >= 0 && count >= room) {
                cut = true;
                break;
            }
            accepted.append(utf8, i, length);
            ++count;
        }
        i += length;
    }
    // Nothing left to put in (control characters only, or a full field) leaves the selection be.
    if (count == 0)
        return cut;
    const std::size_t from = Utf8::ByteOffset(_text, start);
    _text.replace(from, Utf8::ByteOffset(_text, end) - from, accepted);
    _codePoints = Decoded(_text);
    _length = static_cast<int>(_codePoints.size());
    // Only whole sequences were accepted, so count is also the number of positions the insertion
    // takes up.
    _caret = _anchor = start + count;
    return cut;
}

// A selection goes first, whatever forward and word say. Otherwise the range runs from the caret
// to the neighbouring character or word boundary, and at the end of the text in that direction
// nothing changes.
bool TextEdit::Erase(bool forward, bool word) {
    if (HasSelection()) {
        Remove(SelectionStart(), SelectionEnd());
        return true;
    }
    if (forward) {
        if (_caret >= _length)
            return false;
        Remove(_caret, word ? WordEnd(_caret) : _caret + 1);
    } else {
        if (_caret <= 0)
            return false;
        Remove(word ? WordStart(_caret) : _caret - 1, _caret);
    }
    return true;
}

void TextEdit::Remove(int start, int end) {
    const std::size_t from = Utf8::ByteOffset(_text, start);
    // Both offsets are taken from the bytes before the cut. Each position owns its lead byte and
    // the continuation bytes after it, so the decoded copy can drop the same range without
    // decoding again.
    _text.erase(from, Utf8::ByteOffset(_text, end) - from);
    _codePoints.erase(_codePoints.begin() + start, _codePoints.begin() + end);
    _length = static_cast<int>(_codePoints.size());
    _caret = _anchor = start;
}

// The index must lie in [0, _length); callers check their bounds before asking.
TextEdit::Kind TextEdit::KindAt(int index) const {
    const char32_t c = _codePoints[static_cast<std::size_t>(index)];
    if (c == ' ' || c == 0xA0 || c == 0x3000)
        return Kind::Space;
    const bool asciiWord =
        (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
    // Ideographic full stops and commas end a word as ASCII marks do; other letters beyond
    // ASCII belong to words.
    const bool cjkMark = (c >= 0x3001 && c <= 0x303F) || (c >= 0xFF01 && c <= 0xFF0F);
    return asciiWord || (c >= 0x80 && !cjkMark) ? Kind::Word : Kind::Mark;
}

// Going back, spaces and marks are crossed first, then the word: in "foo, bar" a step from 5
// passes the space and the comma and stops at 0. WordEnd mirrors this, from 3 to 8.
int TextEdit::WordStart(int from) const {
    if (oneWord)
        return 0;
    int i = std::clamp(from, 0, _length);
    while (i > 0 && KindAt(i - 1) != Kind::Word)
        --i;
    while (i > 0 && KindAt(i - 1) == Kind::Word)
        --i;
    return i;
}

int TextEdit::WordEnd(int from) const {
    if (oneWord)
        return _length;
    int i = std::clamp(from, 0, _length);
    while (i < _length && KindAt(i) != Kind::Word)
        ++i;
    while (i < _length && KindAt(i) == Kind::Word)
        ++i;
    return i;
}

std::pair<int, int> TextEdit::WordAround(int at) const {
    if (oneWord || _length == 0)
        return {0, _length};
    // A position at the very end falls on the last character, so in "foo bar" 7 gives [4, 7),
    // while 3, just after "foo", gives [0, 3) through the step below.
    int i = std::clamp(at, 0, _length - 1);
    // Just after a word's last letter counts as on the word.
    if (at > 0 && at < _length && KindAt(i) != Kind::Word && KindAt(i - 1) == Kind::Word)
        --i;
    const Kind kind = KindAt(i);
    int start = i, end = i + 1;
    while (start > 0 && KindAt(start - 1) == kind)
        --start;
    while (end < _length && KindAt(end) == kind)
        ++end;
    return {start, end};
}

}  // namespace Engine
