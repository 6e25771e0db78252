/*
 * Decides by text alone, fetching nothing: first length and characters, then either a built-in
 * avatar's number or the scheme and host of a web address. What follows the host is held only to
 * the character rules.
 */
#include "services/avatar_url_policy.h"

#include <cctype>
#include <charconv>

namespace Tavrin::Services {

bool AvatarUrlPolicy::Accepts(std::string_view url) {
    if (url.empty() || url.size() > MAX_LENGTH)
        return false;
    for (char c : url) {
        auto byte = static_cast<unsigned char>(c);
        if (byte <= 0x20 || byte >= 0x7f || c == '"' || c == '<' || c == '>' || c == '\\')
            return false;
    }
    if (url.starts_with("local/")) {
        auto digits = url.substr(6);
        int index = -1;
        auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), index);
        // The number must fill the rest of the text: "local/7" passes, "local/12x" fails because
        // parsing stops before the x, and "local/100" is out of range.
        return error == std::errc() && end == digits.data() + digits.size() && digits.size() <= 3 &&
               index >= 0 && index < BUILT_IN_AVATARS;
    }
    // Our social network's pictures are http(s) addresses of this server, so they pass here.
    std::string_view rest;
    if (url.starts_with("https://"))
        rest = url.substr(8);
    else if (url.starts_with("http://"))
        rest = url.substr(7);
    else
        return false;
    auto hostEnd = rest.find_first_of("/?#");
    auto authority = rest.substr(0, hostEnd);
    // An '@' would put a user name before the host, which can pass for the host to a reader.
    if (authority.empty() || authority.find('@') != std::string_view::npos)
        return false;
    for (char c : authority)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '-' || c == ':' || c == '[' ||
              c == ']'))
            return false;
    return true;
}

}  // namespace Tavrin::Services
