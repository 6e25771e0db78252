#pragma once
// What a display name may be: 1 to 25 characters of valid UTF-8 after trimming, no control
// characters. Names are shown to every player, so nothing else gets through.

#include <optional>
#include <string>
#include <string_view>

namespace Tavrin::Services {

class DisplayNamePolicy {
  public:
    static constexpr std::size_t MAX_CHARACTERS = 25;
    // The trimmed name, or none when it is not acceptable.
    static std::optional<std::string> Normalize(std::string_view name);
};

}  // namespace Tavrin::Services
