/*
 * Stores each line in the history if one is kept, then passes it to the sink or, without one, to
 * standard error unless quiet.
 */
#include "platform/engine/log.h"

#include <cstdio>

namespace Engine {

void Log::Write(std::string_view line) {
    if (_keep > 0) {
        if (_history.size() >= _keep)
            _history.erase(_history.begin());
        _history.emplace_back(line);
    }
    if (_sink) {
        _sink(line);
    } else if (!_quiet) {
        // A string_view need not end in a null, so the length is passed.
        std::fprintf(stderr, "%.*s\n", static_cast<int>(line.size()), line.data());
    }
}

bool Log::Contains(std::string_view text) const {
    for (const auto& line : _history)
        if (line.find(text) != std::string::npos)
            return true;
    return false;
}

}  // namespace Engine
