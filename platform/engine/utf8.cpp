/*
 * Finds code point boundaries in UTF-8 text. Counting and offsets look only at bytes that are no
 * continuation, while SequenceAt also checks that a sequence is well formed.
 */
#include "platform/engine/utf8.h"

namespace Engine::Utf8 {

namespace {
bool Continuation(unsigned char c) {
    return (c & 0xC0) == 0x80;
}
}  // namespace

int CodePoints(const std::string& utf8) {
    int n = 0;
    for (unsigned char c : utf8)
        if (!Continuation(c))
            ++n;
    return n;
}

// Writes codePoint only on success, so on 0 the caller's value stays as it was.
std::size_t SequenceAt(const std::string& utf8, std::size_t at, char32_t& codePoint) {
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
        if (!Continuation(c))
            return 0;
        value = (value << 6) | (c & 0x3F);
    }
    // least is the smallest value that needs this length: C0 AF decodes to 0x2F, below 0x80, and
    // is refused as overlong.
    if (value < least || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF))
        return 0;
    codePoint = value;
    return length;
}

std::size_t ByteOffset(const std::string& utf8, int index) {
    int seen = 0;
    // seen grows only at bytes that start a position: in "aéb" index 2 is byte 3, as é takes two
    // bytes.
    for (std::size_t i = 0; i < utf8.size(); ++i)
        if (!Continuation(static_cast<unsigned char>(utf8[i])) && seen++ == index)
            return i;
    return utf8.size();
}

}  // namespace Engine::Utf8
