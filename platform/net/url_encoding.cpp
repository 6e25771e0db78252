/*
 * Writes each byte other than letters, digits and "-_.~" as a percent sign and two hex digits, so
 * a space becomes %20.
 */
#include "platform/net/url_encoding.h"

#include <cctype>

std::string UrlEncoding::Component(std::string_view text) {
    static constexpr char HEX[] = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : text) {
        if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~') {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += HEX[c >> 4];
            out += HEX[c & 15];
        }
    }
    return out;
}
