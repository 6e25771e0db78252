#pragma once

#include <string>
#include <string_view>

// Percent-encoding of one path segment or query value.
class UrlEncoding {
  public:
    static std::string Component(std::string_view text);
};
