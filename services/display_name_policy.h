#pragma once
// What a display name may be: 1 to 25 characters of valid UTF-8 after trimming, in any script, with
// at least one visible character; no control characters, no characters that change the writing
// direction and no invisible format characters, which could make a name pass for another. Names
// are shown to every player, so nothing else gets through. Used by the services that store names.

#include <optional>
#include <string>
#include <string_view>

namespace Tavrin::Services {

class DisplayNamePolicy {
  public:
    static constexpr std::size_t MAX_CHARACTERS = 25;
    // The trimmed name, or none when it is not acceptable.
    static std::optional<std::string> Normalize(std::string_view name);
    // Why `name` is not acceptable, in words a player can read; empty when it is.
    static std::string Problem(std::string_view name);
};

}  // namespace Tavrin::Services
