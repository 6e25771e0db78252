/*
 * Issues log-in tickets, checks them and sweeps out expired ones. Draw makes a ticket with its
 * stored key and Create writes that key in the caller's transaction, so storage never holds the
 * ticket itself. Authenticate looks in the memory of recent tickets first, then in storage, and
 * extends the expiry when due. TryRemembered answers from memory alone. `_knownMutex` guards that
 * memory and is not held during storage calls.
 */
#include "services/sessions.h"

#include "services/secure_random.h"
#include "services/service_config.h"
#include "services/service_error.h"
#include "services/storage/storage.h"
#include "services/storage/storage_transaction.h"

namespace Tavrin::Services {

namespace {
constexpr std::size_t ORDERED_PART = 16;
// The 64 are the hexadecimal digits of the 32 random bytes that Draw appends.
constexpr std::size_t ORDERED_TICKET = ORDERED_PART + 64;
}  // namespace

Sessions::NewTicket Sessions::Draw() {
    std::string ticket = _ids.NextHex(false) + SecureRandom::Token(32);
    std::string hash = Key(ticket);
    return {std::move(ticket), std::move(hash)};
}

// A ticket starts with an ordered part that its stored key keeps in the clear, so that new keys
// sort after the ones before; the hash of the whole ticket after it is what cannot be forged.
// Tickets handed out before they had that part are stored as their hash alone.
std::string Sessions::Key(const std::string& ticket) {
    if (ticket.size() != ORDERED_TICKET)
        return SecureRandom::Hash(ticket);
    // The key of an 80-character ticket is again 80 characters: its first 16 and a 64-digit hash.
    return ticket.substr(0, ORDERED_PART) + SecureRandom::Hash(ticket);
}

std::string Sessions::Create(StorageTransaction& tx, const std::string& playerId, const NewTicket& ticket) {
    tx.Execute("INSERT INTO sessions (ticket_hash, player_id, expires_at) VALUES (?, ?, ?)",
               {ticket.hash, playerId, _config.now() + _config.ticketLifetime});
    return ticket.ticket;
}

std::size_t Sessions::RemoveExpired() {
    constexpr std::int64_t BATCH = 1000;
    // Read once, so the sweep has a fixed cutoff and does not chase tickets that expire while it
    // runs.
    std::int64_t now = _config.now();
    std::size_t removed = 0;
    // A batch at a time, so that no write waits long behind the sweep.
    for (std::int64_t changed = BATCH; changed == BATCH;) {
        _storage.Write([&](StorageTransaction& tx) {
            changed = tx.Execute(
                "DELETE FROM sessions WHERE ticket_hash IN (SELECT ticket_hash FROM sessions WHERE "
                "expires_at <= ? "
                "LIMIT ?)",
                {now, BATCH});
        });
        removed += static_cast<std::size_t>(changed);
    }
    return removed;
}

void Sessions::Remember(const Session& session, std::int64_t expires,
                        std::chrono::steady_clock::time_point readAt) {
    std::lock_guard lock(_knownMutex);
    // Stale entries are dropped only when the memory is full, and if that frees nothing, all are.
    // This bounds its size, and a forgotten ticket merely costs another read from storage.
    if (_known.size() >= REMEMBERED_TICKETS)
        std::erase_if(_known, [&](const auto& entry) { return readAt - entry.second.readAt >= REMEMBERED; });
    if (_known.size() >= REMEMBERED_TICKETS)
        _known.clear();
    _known[session.ticketHash] = Known{session.playerId, expires, readAt};
}

std::optional<Session> Sessions::TryRemembered(const std::string& ticket) {
    // The length limit keeps oversized input from being hashed; the tickets with an ordered part
    // are 80 characters long.
    if (ticket.empty() || ticket.size() > 128)
        return std::nullopt;
    Session session{{}, Key(ticket)};
    auto readAt = std::chrono::steady_clock::now();
    std::int64_t expires = 0;
    {
        std::shared_lock lock(_knownMutex);
        auto found = _known.find(session.ticketHash);
        if (found == _known.end() || readAt - found->second.readAt >= REMEMBERED)
            return std::nullopt;
        // Copied out under the lock, because Remember may erase the entry once it is released.
        session.playerId = found->second.playerId;
        expires = found->second.expires;
    }
    std::int64_t now = _config.now();
    // A ticket due for a refresh is left to Authenticate, since that needs a write. With the
    // default 604800 s lifetime, one with 604300 s left was extended 500 s ago and is answered
    // here; at 604200 s the difference reaches 600 and it is not.
    if (expires <= now || now + _config.ticketLifetime - expires >= _config.ticketRefreshInterval)
        return std::nullopt;
    return session;
}

Session Sessions::Authenticate(const std::string& ticket) {
    // Malformed, unknown and expired tickets all get this same error.
    const ServiceError refused(ErrorCode::NotAuthenticated, "Your session has ended. Please log in again.");
    if (ticket.empty() || ticket.size() > 128)
        throw refused;
    Session session{{}, Key(ticket)};
    std::int64_t expires = 0;
    // Taken before the storage read, so a remembered row's age includes the time the read took.
    auto readAt = std::chrono::steady_clock::now();
    {
        std::shared_lock lock(_knownMutex);
        auto found = _known.find(session.ticketHash);
        if (found != _known.end() && readAt - found->second.readAt < REMEMBERED) {
            session.playerId = found->second.playerId;
            expires = found->second.expires;
        }
    }
    // An empty player id means that memory had no fresh entry.
    if (session.playerId.empty()) {
        _storage.Read([&](StorageTransaction& tx) {
            auto rows = tx.Query("SELECT player_id, expires_at FROM sessions WHERE ticket_hash = ?",
                                 {session.ticketHash});
            if (rows.empty())
                return;
            session.playerId = rows[0].Text(0);
            expires = rows[0].Int(1);
        });
        if (!session.playerId.empty())
            Remember(session, expires, readAt);
    }
    std::int64_t now = _config.now();
    // Checked before the refresh below, so an expired ticket is never revived. Remembered entries
    // pass through here too, so memory cannot prolong a ticket's life.
    if (session.playerId.empty() || expires <= now)
        throw refused;
    if (now + _config.ticketLifetime - expires >= _config.ticketRefreshInterval) {
        _storage.Write([&](StorageTransaction& tx) {
            // The last condition keeps the expiry from moving backwards when another request has
            // already stored a later one.
            tx.Execute("UPDATE sessions SET expires_at = ? WHERE ticket_hash = ? AND expires_at < ?",
                       {now + _config.ticketLifetime, session.ticketHash, now + _config.ticketLifetime});
        });
        Remember(session, now + _config.ticketLifetime, readAt);
    }
    return session;
}

}  // namespace Tavrin::Services
