#pragma once
// The HTTP JSON API over the services: matches method and path, checks the ticket, reads the body
// defensively and writes the answer, or an error body {"error":CODE,"errorMessage":TEXT}. Knows
// nothing of sockets; the transport hands it one request at a time, from any thread. Owned by
// TavrinServer.

#include <memory>
#include <optional>

#include "server/api_request.h"
#include "server/api_response.h"

namespace Tavrin::Services {
class ServerServices;
struct Session;
}  // namespace Tavrin::Services

namespace Tavrin::Server {

class LeaderboardBodyCache;
class Metrics;
class SocialRoutes;
class StoreRoutes;

class ApiRouter {
  public:
    ApiRouter(Services::ServerServices& services, const Metrics& metrics);
    ~ApiRouter();

    ApiResponse Handle(const ApiRequest& request) const;
    // The answer when memory alone gives it (a cached leaderboard page for a ticket read lately),
    // so that the transport can send it at once; else nothing, and Handle decides on a pool.
    std::optional<ApiResponse> TryAnswerFromMemory(const ApiRequest& request) const;

    // True for the requests that check or hash a password, which the transport runs apart.
    static bool HashesPassword(const ApiRequest& request);
    // True for the requests answered without the database, which the transport may answer at once.
    static bool AnswersFromMemory(const ApiRequest& request);

    static ApiResponse Error(int status, const std::string& code, const std::string& message);

  private:
    ApiResponse Dispatch(const ApiRequest& request) const;
    ApiResponse Authenticated(const ApiRequest& request) const;
    Services::Session Authenticate(const ApiRequest& request) const;

    Services::ServerServices& _services;
    const Metrics& _metrics;
    std::unique_ptr<SocialRoutes> _social;
    std::unique_ptr<StoreRoutes> _store;
    std::unique_ptr<LeaderboardBodyCache> _leaderboardBodies;
};

}  // namespace Tavrin::Server
