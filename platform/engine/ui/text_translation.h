#pragma once
// World-local state: how texts of the interface turn what they were given (an English source)
// into what they show. The localisation the client installs sets it; without it every text shows
// as written. Asked at each layout, so a change of language re-labels every visible text.

#include <functional>
#include <string>
#include <vector>

namespace Engine {

struct TextTranslation {
    std::function<const std::string&(const std::string&)> translate;

    // A source with values in it ("You won {0}" and "300") keeps them apart, so that a text shows
    // the pattern in the current language, with {0}, {1}, ... replaced by the values, at each
    // layout like any other text.
    static constexpr char VALUE_MARK = '\x1F';
    static std::string WithValues(const std::string& pattern, const std::vector<std::string>& values) {
        std::string source = pattern;
        for (const auto& value : values)
            source += VALUE_MARK + value;
        return source;
    }
    // The text of such a source, its pattern given as shown.
    static std::string Filled(std::string shownPattern, const std::string& source);
};

}  // namespace Engine
