#pragma once
// The fields of a "send" frame, the one a busy room receives most. Read reads them in place from
// frames of the usual shape, so that they need no parse tree; any other frame (other keys, an
// escape, a fraction, spaces in the arguments, a wrong kind) is left to the full parse, which
// gives the same result or the error.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace Tavrin::Services {

struct SendRequest {
    // The sender the client claims, when it names one.
    std::optional<std::int64_t> from = {};
    int view = 0;
    // The name as a JSON text (quoted), its text, and the arguments as a compact JSON array.
    std::string_view quotedName = {};
    std::string_view name = {};
    std::string_view args = {};
    bool hasArgs = false;
    bool keep = false;

    // A well-formed, valid "send" frame of the usual shape, its views into `frame`; or nothing.
    static std::optional<SendRequest> Read(std::string_view frame);
};

}  // namespace Tavrin::Services
