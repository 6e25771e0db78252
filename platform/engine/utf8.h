#pragma once
// Steps through UTF-8 text by code point, so that editing and measuring never split a
// multi-byte character.

#include <cstddef>
#include <string>

namespace Engine::Utf8 {

// The code points of a text; a byte that starts no valid sequence counts as one.
int CodePoints(const std::string& utf8);
// The byte length of the well-formed sequence at `at` (1 to 4), or 0 when the bytes there are
// not one (a stray continuation byte, a cut or overlong sequence, a surrogate); `codePoint` gets
// its value.
std::size_t SequenceAt(const std::string& utf8, std::size_t at, char32_t& codePoint);
// The byte offset of code point `index` (the text's size past its end), counting as
// CodePoints does.
std::size_t ByteOffset(const std::string& utf8, int index);

}  // namespace Engine::Utf8
