#pragma once
// The stand-in social network's HTTP face under /social/: the sign-in that grants an access
// token, the graph reads ("me?fields=first_name,last_name", "me/friends") and the profile
// pictures. Owned by ApiRouter.

#include "server/api_request.h"
#include "server/api_response.h"

namespace Tavrin::Services {
class ServerServices;
}

namespace Tavrin::Server {

class SocialRoutes {
  public:
    explicit SocialRoutes(Services::ServerServices& services) : _services(services) {}

    ApiResponse Handle(const ApiRequest& request) const;

  private:
    Services::ServerServices& _services;
};

}  // namespace Tavrin::Server
