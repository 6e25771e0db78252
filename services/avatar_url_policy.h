#pragma once
// Which avatar URLs a player may set. Every client fetches them, so only a built-in avatar
// ("local/N"), a picture of our own social network or a plain http(s) address of bounded length
// with no spaces or control characters is accepted; file:, data:, javascript: and the like are not.

#include <string_view>

namespace Tavrin::Services {

class AvatarUrlPolicy {
  public:
    static constexpr std::size_t MAX_LENGTH = 512;
    static constexpr int BUILT_IN_AVATARS = 100;
    static bool Accepts(std::string_view url);
};

}  // namespace Tavrin::Services
