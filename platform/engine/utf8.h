#pragma once
// Steps through UTF-8 text by code point, so that editing and measuring never split a
// multi-byte character. Header-only: the server's name checks decode with it too.

#include <cstddef>
#include <string>
#include <string_view>

namespace Engine::Utf8 {

namespace Detail {
inline bool Continuation(unsigned char c) {
    return (c & 0xC0) == 0x80;
}
}  // namespace Detail

// The code points of a text; a byte that starts no valid sequence counts as one.
inline int CodePoints(const std::string& utf8) {
    int n = 0;
    for (unsigned char c : utf8)
        if (!Detail::Continuation(c))
            ++n;
    return n;
}

// The byte length of the well-formed sequence at `at` (1 to 4), or 0 when the bytes there are
// not one (a stray continuation byte, a cut or overlong sequence, a surrogate); `codePoint` gets
// its value.
inline std::size_t SequenceAt(std::string_view utf8, std::size_t at, char32_t& codePoint) {
    if (at >= utf8.size())
        return 0;
    const auto lead = static_cast<unsigned char>(utf8[at]);
    std::size_t length = 0;
    char32_t value = 0, least = 0;
    if (lead < 0x80) {
        codePoint = lead;
        return 1;
    }
    if ((lead >> 5) == 0x6) {
        length = 2, value = lead & 0x1F, least = 0x80;
    } else if ((lead >> 4) == 0xE) {
        length = 3, value = lead & 0x0F, least = 0x800;
    } else if ((lead >> 3) == 0x1E) {
        length = 4, value = lead & 0x07, least = 0x10000;
    } else {
        return 0;
    }
    if (at + length > utf8.size())
        return 0;
    for (std::size_t i = 1; i < length; ++i) {
        const auto c = static_cast<unsigned char>(utf8[at + i]);
        if (!Detail::Continuation(c))
            return 0;
        value = (value << 6) | (c & 0x3F);
    }
    if (value < least || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF))
        return 0;
    codePoint = value;
    return length;
}

// The byte offset of code point `index` (the text's size past its end), counting as
// CodePoints does.
inline std::size_t ByteOffset(const std::string& utf8, int index) {
    int seen = 0;
    for (std::size_t i = 0; i < utf8.size(); ++i)
        if (!Detail::Continuation(static_cast<unsigned char>(utf8[i])) && seen++ == index)
            return i;
    return utf8.size();
}

}  // namespace Engine::Utf8
