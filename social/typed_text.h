#pragma once
// What a player typed into a social panel's field, as the panel sends it.

#include <string>

class TypedText {
  public:
    // Without the blanks and line breaks around it.
    static std::string Trimmed(const std::string& text);
};
