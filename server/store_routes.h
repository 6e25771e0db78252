#pragma once
// The sandbox store's HTTP face under /api/store/: the products for anyone, and for a logged-in
// player a purchase, the purchases still pending, and consuming one. Owned by ApiRouter.

#include <memory>

#include "server/api_request.h"
#include "server/api_response.h"

namespace Tavrin::Services {
class ServerServices;
class SandboxStore;
struct Session;
}  // namespace Tavrin::Services

namespace Tavrin::Server {

class StoreRoutes {
  public:
    static constexpr const char* PREFIX = "/api/store/";

    explicit StoreRoutes(Services::ServerServices& services);
    ~StoreRoutes();
    static constexpr const char* PRODUCTS = "/api/store/products";

    // The products for sale, also before a log-in.
    ApiResponse Products(const ApiRequest& request) const;
    ApiResponse Handle(const ApiRequest& request, const Services::Session& session) const;

  private:
    Services::SandboxStore* _store;
};

}  // namespace Tavrin::Server
