#pragma once
// A person of the stand-in social network.

#include <string>

namespace Tavrin::Services {

struct SocialUser {
    std::string id;
    std::string firstName;
    std::string lastName;
    std::string email;
};

}  // namespace Tavrin::Services
