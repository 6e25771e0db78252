#pragma once
// Session tickets: 256 random bits handed to the client, kept only as a hash, with a sliding
// expiry that every authenticated call pushes forward. Owned by ServerServices.

#include <string>

#include "services/session.h"

namespace Tavrin::Services {

class Storage;
class StorageTransaction;
struct ServiceConfig;

class Sessions {
  public:
    Sessions(Storage& storage, const ServiceConfig& config) : _storage(storage), _config(config) {}

    // Issues a ticket for the player inside the caller's transaction.
    std::string Create(StorageTransaction& tx, const std::string& playerId);
    // Throws ServiceError(NotAuthenticated) for an unknown, forged or expired ticket.
    Session Authenticate(const std::string& ticket);

  private:
    Storage& _storage;
    const ServiceConfig& _config;
};

}  // namespace Tavrin::Services
