#pragma once
// A list of texts kept in order, as data: the chat panel's suggested lines.

#include <string>
#include <vector>

struct StringGroup {
    std::vector<std::string> _strings;

    auto begin() const { return _strings.begin(); }
    auto end() const { return _strings.end(); }
    // The lines the table's chat panel suggests.
    static StringGroup ChatSuggestions();
};
