#pragma once
// Session tickets: 256 random bits after an ordered part (OrderedIds) handed to the client, kept
// only as that part and a hash, with a sliding expiry that every authenticated call pushes
// forward. A ticket read from the database is remembered for a second, so that a busy client
// costs one read a second rather than one a request; tickets only end by expiring, which is
// checked on every call. Expired tickets are deleted by a sweep in the background, not by the
// log-ins. Owned by ServerServices; used from every request thread.

#include <chrono>
#include <cstdint>
#include <mutex>
#include <optional>
#include <shared_mutex>
#include <string>
#include <unordered_map>

#include "services/ordered_ids.h"
#include "services/session.h"

namespace Tavrin::Services {

class Storage;
class StorageTransaction;
struct ServiceConfig;

class Sessions {
  public:
    Sessions(Storage& storage, const ServiceConfig& config) : _storage(storage), _config(config) {}

    // A ticket and its hash, drawn before the transaction that stores it so that the drawing and
    // hashing stay off the database's writing thread.
    struct NewTicket {
        std::string ticket;
        std::string hash;
    };
    NewTicket Draw();
    // Stores a drawn ticket for the player inside the caller's transaction; returns the ticket.
    std::string Create(StorageTransaction& tx, const std::string& playerId, const NewTicket& ticket);
    // Throws ServiceError(NotAuthenticated) for an unknown, forged or expired ticket.
    Session Authenticate(const std::string& ticket);
    // The ticket's session when it was read lately and needs no write, without reaching the
    // database; else nothing (Authenticate then decides).
    std::optional<Session> TryRemembered(const std::string& ticket);
    // Deletes every expired ticket; returns how many.
    std::size_t RemoveExpired();

  private:
    static constexpr std::chrono::seconds REMEMBERED{1};
    static constexpr std::size_t REMEMBERED_TICKETS = 100000;

    static std::string Key(const std::string& ticket);
    void Remember(const Session& session, std::int64_t expires, std::chrono::steady_clock::time_point readAt);

    struct Known {
        std::string playerId;
        std::int64_t expires = 0;
        std::chrono::steady_clock::time_point readAt;
    };

    Storage& _storage;
    const ServiceConfig& _config;
    // Read on every request, written once a second per busy ticket.
    std::shared_mutex _knownMutex;
    std::unordered_map<std::string, Known> _known;  // by ticket hash
    OrderedIds _ids;
};

}  // namespace Tavrin::Services
