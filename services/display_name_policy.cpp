#include "services/display_name_policy.h"

#include <vector>

#include "platform/engine/utf8.h"

namespace Tavrin::Services {

namespace {

std::string_view Trim(std::string_view name) {
    while (!name.empty() && (name.front() == ' ' || name.front() == '\t'))
        name.remove_prefix(1);
    while (!name.empty() && (name.back() == ' ' || name.back() == '\t'))
        name.remove_suffix(1);
    return name;
}

// The code points of valid UTF-8 (no overlong forms, no surrogates), or none.
std::optional<std::vector<char32_t>> Decode(std::string_view text) {
    std::vector<char32_t> out;
    for (std::size_t i = 0; i < text.size();) {
        char32_t point = 0;
        const std::size_t length = Engine::Utf8::SequenceAt(text, i, point);
        if (length == 0)
            return std::nullopt;
        out.push_back(point);
        i += length;
    }
    return out;
}

bool IsControl(char32_t c) {
    return c < 0x20 || (c >= 0x7f && c <= 0x9f) || c == 0x2028 || c == 0x2029;
}

bool ChangesDirection(char32_t c) {
    return c == 0x061c || c == 0x200e || c == 0x200f || (c >= 0x202a && c <= 0x202e) ||
           (c >= 0x2066 && c <= 0x2069);
}

// Format characters and fillers that draw nothing. The two joiners are left to IsStrayJoiner.
bool IsInvisible(char32_t c) {
    return c == 0x00ad || c == 0x034f || c == 0x115f || c == 0x1160 || c == 0x17b4 || c == 0x17b5 ||
           c == 0x180e || c == 0x200b || (c >= 0x2060 && c <= 0x2064) || (c >= 0x206a && c <= 0x206f) ||
           c == 0x2800 || c == 0x3164 || c == 0xfeff || c == 0xffa0 || (c >= 0xfff9 && c <= 0xfffb) ||
           (c >= 0x1d173 && c <= 0x1d17a) || (c >= 0xe0000 && c <= 0xe007f) || (c >= 0x0600 && c <= 0x0605) ||
           c == 0x06dd || c == 0x070f || c == 0x08e2 || c == 0x110bd || c == 0x110cd;
}

bool IsSpace(char32_t c) {
    return c == ' ' || c == '\t' || c == 0xa0 || c == 0x1680 || (c >= 0x2000 && c <= 0x200a) || c == 0x202f ||
           c == 0x205f || c == 0x3000;
}

// Zero-width joiner and non-joiner shape the letters of Persian, the Indic scripts and emoji
// sequences; between two such characters they stay. Anywhere else (at an end, by a space, inside
// Latin text, in a run) they only hide something.
bool IsStrayJoiner(const std::vector<char32_t>& points, std::size_t i) {
    if (points[i] != 0x200c && points[i] != 0x200d)
        return false;
    auto shaped = [](char32_t c) { return c >= 0x300 && !IsSpace(c) && c != 0x200c && c != 0x200d; };
    return i == 0 || i + 1 == points.size() || !shaped(points[i - 1]) || !shaped(points[i + 1]);
}

}  // namespace

std::string DisplayNamePolicy::Problem(std::string_view name) {
    name = Trim(name);
    if (name.empty())
        return "Please enter a name.";
    auto points = Decode(name);
    if (!points)
        return "That name is not valid text.";
    if (points->size() > MAX_CHARACTERS)
        return "A name can have at most 25 characters.";
    bool visible = false;
    for (std::size_t i = 0; i < points->size(); ++i) {
        char32_t c = (*points)[i];
        if (IsControl(c))
            return "A name cannot contain control characters.";
        if (ChangesDirection(c))
            return "A name cannot contain characters that change the writing direction.";
        if (IsInvisible(c) || IsStrayJoiner(*points, i))
            return "A name cannot contain invisible characters.";
        visible = visible || (!IsSpace(c) && c != 0x200c && c != 0x200d);
    }
    if (!visible)
        return "A name needs at least one visible character.";
    return "";
}

std::optional<std::string> DisplayNamePolicy::Normalize(std::string_view name) {
    if (!Problem(name).empty())
        return std::nullopt;
    return std::string(Trim(name));
}

}  // namespace Tavrin::Services
