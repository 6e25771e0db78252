#pragma once
// A request body read defensively: it must be one JSON object, and each field must have the type
// asked for. Anything else throws ServiceError(InvalidRequest) with a readable message.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace Tavrin::Server {

class JsonBody {
  public:
    // An empty body reads as {} when `emptyIsObject`.
    explicit JsonBody(const std::string& text, bool emptyIsObject = false);

    std::string Text(const char* name) const;  // required
    std::string OptionalText(const char* name) const;
    std::optional<std::int64_t> OptionalInteger(const char* name) const;
    bool OptionalBool(const char* name, bool fallback) const;
    std::map<std::string, std::int64_t> IntegerMap(const char* name) const;
    std::map<std::string, std::string> TextMap(const char* name) const;
    std::vector<std::string> TextList(const char* name) const;
    bool Has(const char* name) const { return _root.contains(name); }

  private:
    nlohmann::json _root;
};

}  // namespace Tavrin::Server
