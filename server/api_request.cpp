/*
 * Turns a raw request target into a decoded path and a map of query parameters, returning false
 * for malformed input. The target is split at its separators first and each piece is decoded
 * afterwards, so an escaped %26 or %3D ends up as data inside a key or value instead of splitting
 * it. Each decoded piece then passes the UTF-8 check, since escapes can spell bytes that form no
 * valid text. After a false return, path and query may be half filled and must not be used.
 */
#include "server/api_request.h"

namespace Tavrin::Server {

bool ApiRequest::PercentDecode(const std::string& text, std::string& out, bool plusIsSpace) {
    out.clear();
    out.reserve(text.size());
    auto hex = [](char c) -> int {
        if (c >= '0' && c <= '9')
            return c - '0';
        if (c >= 'a' && c <= 'f')
            return c - 'a' + 10;
        if (c >= 'A' && c <= 'F')
            return c - 'A' + 10;
        return -1;
    };
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '%') {
            // Both digits must be there: "%4" has size 2 and fails, while "%41" has size 3 and
            // gives 4 * 16 + 1 = 65, the letter A.
            if (i + 2 >= text.size())
                return false;
            int high = hex(text[i + 1]), low = hex(text[i + 2]);
            if (high < 0 || low < 0)
                return false;
            char decoded = static_cast<char>(high * 16 + low);
            if (decoded == '\0')
                return false;
            out += decoded;
            i += 2;
        } else if (c == '+' && plusIsSpace) {
            out += ' ';
        } else {
            out += c;
        }
    }
    return true;
}

bool ApiRequest::IsText(const std::string& text) {
    // UTF-8 as RFC 3629 has it: no overlong forms, no surrogates, nothing above U+10FFFF.
    std::size_t i = 0;
    while (i < text.size()) {
        auto byte = static_cast<unsigned char>(text[i]);
        if (byte == 0)
            return false;
        if (byte < 0x80) {
            ++i;
            continue;
        }
        std::size_t length;
        // The range of the second byte; some lead bytes narrow it, and later bytes use the full 80
        // to bf.
        unsigned char low = 0x80, high = 0xbf;
        if (byte >= 0xc2 && byte <= 0xdf) {
            length = 2;
        } else if (byte >= 0xe0 && byte <= 0xef) {
            length = 3;
            if (byte == 0xe0)
                low = 0xa0;
            else if (byte == 0xed)
                high = 0x9f;
        } else if (byte >= 0xf0 && byte <= 0xf4) {
            length = 4;
            if (byte == 0xf0)
                low = 0x90;
            else if (byte == 0xf4)
                high = 0x8f;
        } else {
            return false;
        }
        if (i + length > text.size())
            return false;
        for (std::size_t k = 1; k < length; ++k) {
            auto next = static_cast<unsigned char>(text[i + k]);
            if (next < (k == 1 ? low : 0x80) || next > (k == 1 ? high : 0xbf))
                return false;
        }
        i += length;
    }
    return true;
}

bool ApiRequest::SetTarget(const std::string& target) {
    if (target.empty() || target[0] != '/')
        return false;
    auto mark = target.find('?');
    // Without a '?', mark is npos and substr takes the whole target. A plus stays a plus in the
    // path.
    if (!PercentDecode(target.substr(0, mark), path, false) || !IsText(path))
        return false;
    query.clear();
    if (mark == std::string::npos)
        return true;
    std::string rest = target.substr(mark + 1);
    std::size_t start = 0;
    while (start <= rest.size()) {
        auto end = rest.find('&', start);
        if (end == std::string::npos)
            end = rest.size();
        std::string pair = rest.substr(start, end - start);
        if (!pair.empty()) {
            auto equals = pair.find('=');
            std::string key, value;
            if (!PercentDecode(pair.substr(0, equals), key, true))
                return false;
            // Only the first '=' splits, so "a=b=c" gives the value "b=c"; a bare "a" gets an
            // empty value.
            if (equals != std::string::npos && !PercentDecode(pair.substr(equals + 1), value, true))
                return false;
            if (!IsText(key) || !IsText(value))
                return false;
            // When a key is repeated, the last value wins.
            query[key] = value;
        }
        start = end + 1;
    }
    return true;
}

}  // namespace Tavrin::Server
