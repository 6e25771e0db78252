#pragma once
// World-local state: how texts of the interface turn what they were given (an English source)
// into what they show. The localisation the client installs sets it; without it every text shows
// as written. Asked at each layout, so a change of language re-labels every visible text.

#include <functional>
#include <string>

namespace Engine {

struct TextTranslation {
    std::function<const std::string&(const std::string&)> translate;
};

}  // namespace Engine
