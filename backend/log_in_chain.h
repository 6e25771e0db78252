#pragma once

#include <optional>
#include <string>

#include "backend/login_method.h"
#include "platform/backend/backend_error.h"
#include "platform/engine/sub_task.h"

class BackendManager;
class SocialManager;
struct SocialAccessToken;

// The log-ins of the backend manager as straight-line steps: each method's first request, then
// the chain every log-in ends in (realtime token, profile, missing details, title data), the
// social log-in and linking, and the automatic repeat of the last method. Owned by the backend
// manager, whose frame tasks run these steps and whose state they fill.
class LogInChain {
  public:
    using Step = Engine::SubTask<std::optional<BackendError>>;

    explicit LogInChain(BackendManager& manager) : _manager(manager) {}

    Step AsGuest(std::string displayName);
    // Remembers the e-mail and password first, whatever the outcome.
    Step AsEmailUser(std::string email, std::string password);
    // Remembers the credentials only once the account exists.
    Step Registration(std::string displayName, std::string email, std::string password);
    Step WithSocial();
    Step WithSocialToken(SocialAccessToken token);
    Step ConnectSocial();
    Step Repeat();

    Step RealtimeToken(std::string playerId);
    // Profile, missing details, title data; then the manager is logged in.
    Step LoadPlayer(std::string playerId, std::string recommendedName, std::string avatarUrl,
                    bool newlyCreated);
    Step TitleData();

  private:
    // The tail of every log-in once its first request gave a player id.
    Step Continue(LoginMethod method, std::string playerId, std::string recommendedName,
                  std::string avatarUrl, bool newlyCreated);
    // A first request failed: the remembered method is forgotten.
    // Forgets the remembered method unless the failure was the network's or the server's.
    BackendError FirstRequestFailed(BackendError error);
    // The token the social network holds, or the one its log-in gives; none when it gives none.
    Engine::SubTask<std::optional<SocialAccessToken>> SocialToken(SocialManager& social);
    BackendError NoSocialToken(const SocialManager* social);

    BackendManager& _manager;
};
