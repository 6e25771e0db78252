#pragma once
// Draws the stand-in social network's profile pictures: a disc in a colour taken from the user
// id with a silhouette, as PNG bytes.

#include <string>

namespace Tavrin::Services {

struct SocialUser;

class ProfilePicture {
  public:
    static constexpr int LARGE = 200;
    static constexpr int NORMAL = 100;
    static std::string Png(const SocialUser& user, int size);
};

}  // namespace Tavrin::Services
