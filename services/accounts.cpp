/*
 * Turns a device secret, an e-mail with a password or a social token into a player id and a
 * session ticket. A log-in first counts the attempt against the caller's address, checks its input
 * and draws the random values, and only then opens its write, so that the transaction holds little
 * but statements. Inside it a player is made where one is needed, the last log-in is stamped and
 * the ticket is stored, so these succeed or fail together. The paths that make players go through
 * WriteWithRetry, whose work may run twice and so must set its outputs afresh on each run.
 */
#include "services/accounts.h"

#include <algorithm>

#include "services/display_name_policy.h"
#include "services/login_rate_limiter.h"
#include "services/password_hasher.h"
#include "services/secure_random.h"
#include "services/service_config.h"
#include "services/service_error.h"
#include "services/sessions.h"
#include "services/social_network.h"
#include "services/storage/storage.h"
#include "services/storage/storage_error.h"
#include "services/storage/storage_transaction.h"

namespace Tavrin::Services {

namespace {

// Registration refuses lengths outside these bounds. The upper one also caps what LoginWithEmail
// gives the hasher, so a huge password costs no more than one of 128 bytes.
constexpr std::size_t MIN_PASSWORD = 6;
constexpr std::size_t MAX_PASSWORD = 128;

// One error for a malformed address, an unknown one and a wrong password, so that the answer does
// not tell which of them it was.
const ServiceError& WrongCredentials() {
    static const ServiceError error(ErrorCode::InvalidEmailOrPassword,
                                    "The e-mail address or the password is wrong.");
    return error;
}

// Runs a write that may lose a race for a unique key a second time: after two first log-ins of
// one device at once it then finds the row the other one made; after a new player's id clashed
// with one another server drew, `redraw` gives it another. `how` is the Storage call that runs it.
template <class F, class R>
void WriteWithRetry(Storage& storage, F&& work, R&& redraw,
                    void (Storage::*how)(const Storage::Work&) = &Storage::Write) {
    auto write = [&] { (storage.*how)(work); };
    try {
        write();
    } catch (const StorageConflict&) {
        // The redraw may throw instead, which gives up the second run: Register reports a taken
        // address this way. A conflict in the second run is not caught here and goes to the
        // caller.
        redraw();
        write();
    }
}

// A device's log-in in one statement where the database can change several tables in one: the
// known device's player stamped, or a new player and device made, and a ticket stored for either.
// Every row is new but the stamp, so running it twice gives a second ticket and nothing else.
const char* const DEVICE_LOGIN_IN_ONE =
    "WITH known AS (UPDATE players SET last_login = ? WHERE player_id = "
    "(SELECT player_id FROM device_logins WHERE device_hash = ?) RETURNING player_id), "
    "created AS (INSERT INTO players (player_id, display_name, avatar_url, created_at, last_login) "
    "SELECT ?, ?, '', CAST(? AS BIGINT), CAST(? AS BIGINT) WHERE NOT EXISTS (SELECT 1 FROM known) RETURNING "
    "player_id), "
    "device AS (INSERT INTO device_logins (device_hash, player_id) SELECT ?, player_id FROM created), "
    "chosen AS (SELECT player_id, 0 AS created FROM known UNION ALL SELECT player_id, 1 FROM created), "
    "ticket AS (INSERT INTO sessions (ticket_hash, player_id, expires_at) "
    "SELECT ?, player_id, CAST(? AS BIGINT) FROM chosen) "
    "SELECT player_id, created FROM chosen";

}  // namespace

// Gives the key under which an address is stored and looked up, so Register and LoginWithEmail
// must both use it. Outer spaces and control characters are cut and letters lowered before the
// checks: exactly one '@', not in first place, and a dot somewhere after it but not at the end. So
// "a@b" is refused for want of a dot, and an input of nothing but spaces becomes empty and is
// refused for want of an '@'.
std::string Accounts::NormalizeEmail(const std::string& email) {
    std::string text = email;
    text.erase(text.begin(), std::find_if(text.begin(), text.end(), [](unsigned char c) { return c > ' '; }));
    while (!text.empty() && static_cast<unsigned char>(text.back()) <= ' ')
        text.pop_back();
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    auto at = text.find('@');
    bool valid =
        text.size() <= 254 && at != std::string::npos && at > 0 && at == text.rfind('@') &&
        text.find('.', at) != std::string::npos && text.back() != '.' &&
        std::none_of(text.begin(), text.end(), [](unsigned char c) { return c <= ' ' || c == 0x7f; });
    if (!valid)
        throw ServiceError(ErrorCode::InvalidEmailAddress, "That is not a valid e-mail address.");
    return text;
}

std::string Accounts::NewPlayerId() {
    return _playerIds.NextHex(true);
}

// Uses one clock reading for both times, so a new player already counts as logged in now. A clash
// of the id surfaces as a StorageConflict, which WriteWithRetry answers with a new id.
void Accounts::CreatePlayer(StorageTransaction& tx, const std::string& playerId,
                            const std::string& displayName) {
    std::int64_t now = _config.now();
    tx.Execute(
        "INSERT INTO players (player_id, display_name, avatar_url, created_at, last_login) VALUES (?, ?, '', "
        "?, ?)",
        {playerId, displayName, now, now});
}

// Runs in the caller's transaction, so the stamp and the ticket are stored together or not at all.
// The ticket was drawn beforehand; only its storing happens here.
LoginResult Accounts::LogIn(StorageTransaction& tx, const std::string& playerId, bool newlyCreated,
                            const Sessions::NewTicket& ticket) {
    tx.Execute("UPDATE players SET last_login = ? WHERE player_id = ?", {_config.now(), playerId});
    return {playerId, _sessions.Create(tx, playerId, ticket), newlyCreated};
}

// Finds the device's player by the hash of its secret, or makes a player and a device row.
// PostgreSQL does it in a single statement; other databases take the steps one by one in a
// repeatable write, with the same result.
LoginResult Accounts::LoginWithDevice(const std::string& deviceId, const std::string& displayName,
                                      const std::string& address) {
    // Counted before the checks below, so that malformed requests use up the caller's allowance
    // too.
    _limiter.CountAttempt(address);
    // Only visible ASCII passes: a space, a control character or a byte from 0x7f up makes the id
    // invalid.
    bool printable =
        std::all_of(deviceId.begin(), deviceId.end(), [](unsigned char c) { return c > ' ' && c < 0x7f; });
    if (deviceId.size() < 16 || deviceId.size() > 256 || !printable)
        throw ServiceError(ErrorCode::InvalidDeviceId, "This device could not be identified.");
    std::string name;
    // No name is fine and leaves the new player's name empty. A name that is given must be valid
    // even when the device is known, though it is then not stored.
    if (!displayName.empty()) {
        auto normalized = DisplayNamePolicy::Normalize(displayName);
        if (!normalized)
            throw ServiceError(ErrorCode::InvalidDisplayName, DisplayNamePolicy::Problem(displayName));
        name = *normalized;
    }
    std::string deviceHash = SecureRandom::Hash(deviceId);
    std::string newPlayerId = NewPlayerId();
    // Drawn once and kept across a retry, unlike the player id: the redraw below replaces the id
    // alone.
    auto ticket = _sessions.Draw();
    auto redraw = [&] { newPlayerId = NewPlayerId(); };
    LoginResult result;
    if (_storage.Dialect() == StorageDialect::PostgreSQL) {
        WriteWithRetry(
            _storage,
            [&](StorageTransaction& tx) {
                std::int64_t now = _config.now();
                // The values are bound by position, so their order must follow the question marks:
                // two for the stamp, four for the new player, one for the device row, two for the
                // ticket. The time and the device hash therefore appear more than once.
                auto rows =
                    tx.Query(DEVICE_LOGIN_IN_ONE, {now, deviceHash, newPlayerId, name, now, now, deviceHash,
                                                   ticket.hash, now + _config.ticketLifetime});
                // Either the known player or the created one comes back, so one row is expected;
                // anything else means that no single ticket was stored, and throwing keeps an
                // empty result from reaching the client.
                if (rows.size() != 1)
                    throw StorageError("the device's log-in stored no ticket");
                result = {rows[0].Text(0), ticket.ticket, rows[0].Int(1) != 0};
            },
            redraw, &Storage::WriteStatement);
        return result;
    }
    WriteWithRetry(
        _storage,
        [&](StorageTransaction& tx) {
            // A known device's player is found and stamped in one round trip.
            auto rows = tx.Query(
                "UPDATE players SET last_login = ? WHERE player_id = (SELECT player_id FROM device_logins "
                "WHERE device_hash = ?) RETURNING player_id",
                {_config.now(), deviceHash});
            // The update returns a row only when the device hash has a player; no row means that
            // the device is new.
            if (!rows.empty()) {
                result = {rows[0].Text(0), _sessions.Create(tx, rows[0].Text(0), ticket), false};
                return;
            }
            CreatePlayer(tx, newPlayerId, name);
            tx.Execute("INSERT INTO device_logins (device_hash, player_id) VALUES (?, ?)",
                       {deviceHash, newPlayerId});
            // A new player's last log-in is already now.
            result = {newPlayerId, _sessions.Create(tx, newPlayerId, ticket), true};
        },
        redraw, &Storage::WriteRepeatable);
    return result;
}

LoginResult Accounts::Register(const std::string& displayName, const std::string& email,
                               const std::string& password, const std::string& address) {
    _limiter.CountAttempt(address);
    auto name = DisplayNamePolicy::Normalize(displayName);
    if (!name)
        throw ServiceError(ErrorCode::InvalidDisplayName, DisplayNamePolicy::Problem(displayName));
    std::string normalized = NormalizeEmail(email);
    if (password.size() < MIN_PASSWORD || password.size() > MAX_PASSWORD)
        throw ServiceError(ErrorCode::InvalidPassword, "The password needs 6 to 128 characters.");
    // Hashed before the write starts, because password hashing is slow on purpose and would
    // otherwise keep the transaction open.
    std::string hash = _hasher.Hash(password);
    std::string playerId = NewPlayerId();
    auto ticket = _sessions.Draw();
    LoginResult result;
    // Tells the redraw which unique key clashed. If CreatePlayer throws, it is still false and a
    // new id is drawn; if the insert into email_logins throws, it is true and the address is
    // reported as in use.
    bool taken = false;
    try {
        // The e-mail address is taken when it was there already or came in meanwhile; any other
        // clash is the new player's id, drawn again.
        WriteWithRetry(
            _storage,
            [&](StorageTransaction& tx) {
                taken = !tx.Query("SELECT 1 FROM email_logins WHERE email = ?", {normalized}).empty();
                // Thrown as a conflict so that an address found by the query takes the same way
                // out as one that clashes at the insert.
                if (taken)
                    throw StorageConflict("taken");
                CreatePlayer(tx, playerId, *name);
                // True just for the length of the insert below: an exception from it skips the
                // reset and leaves the flag set.
                taken = true;
                tx.Execute("INSERT INTO email_logins (email, player_id, password_hash) VALUES (?, ?, ?)",
                           {normalized, playerId, hash});
                taken = false;
                result = LogIn(tx, playerId, true, ticket);
            },
            [&] {
                if (taken)
                    throw ServiceError(ErrorCode::EmailAddressNotAvailable,
                                       "That e-mail address is already in use.");
                playerId = NewPlayerId();
            });
    } catch (const StorageConflict&) {
        // Reached by a conflict in the second run, after which there is no further redraw, for
        // instance when the address was registered between the two runs.
        throw ServiceError(ErrorCode::EmailAddressNotAvailable, "That e-mail address is already in use.");
    }
    return result;
}

// Reads the stored hash, verifies the password outside any transaction and opens a write only for
// a right one, so failed guesses write nothing to the storage.
LoginResult Accounts::LoginWithEmail(const std::string& email, const std::string& password,
                                     const std::string& address) {
    _limiter.CountAttempt(address);
    std::string normalized;
    try {
        normalized = NormalizeEmail(email);
    } catch (const ServiceError&) {
        throw WrongCredentials();
    }
    std::string account = "email:" + normalized;
    // The failure is booked before the password is checked and given back only once it proves
    // right. Guesses running at the same time are thus each counted before their answer is known.
    _limiter.ReserveFailure(account, address);
    std::string playerId, hash;
    _storage.Read([&](StorageTransaction& tx) {
        auto rows =
            tx.Query("SELECT player_id, password_hash FROM email_logins WHERE email = ?", {normalized});
        // Leaves the id and the hash empty, which the check below takes for an unknown address.
        if (rows.empty())
            return;
        playerId = rows[0].Text(0);
        hash = rows[0].Text(1);
    });
    bool valid = false;
    // A dummy check does the hashing work for an unknown address as well, so that the response
    // time does not give away which addresses are registered. A password over the limit cannot
    // have been registered, so it goes this way too, cut to 128 bytes.
    if (playerId.empty() || password.size() > MAX_PASSWORD)
        _hasher.VerifyDummy(password.substr(0, MAX_PASSWORD));
    else
        valid = _hasher.Verify(hash, password);
    if (!valid)
        throw WrongCredentials();
    _limiter.ReleaseFailure(account, address);
    auto ticket = _sessions.Draw();
    LoginResult result;
    _storage.WriteRepeatable([&](StorageTransaction& tx) { result = LogIn(tx, playerId, false, ticket); });
    return result;
}

LoginResult Accounts::LoginWithSocial(const std::string& accessToken, const std::string& address) {
    _limiter.CountAttempt(address);
    // Resolved before the write, so that the transaction does not stay open meanwhile.
    auto token = _social.Resolve(accessToken);
    std::string newPlayerId = NewPlayerId();
    auto ticket = _sessions.Draw();
    LoginResult result;
    WriteWithRetry(
        _storage,
        [&](StorageTransaction& tx) {
            auto rows =
                tx.Query("SELECT player_id FROM social_logins WHERE social_user_id = ?", {token.userId});
            if (!rows.empty()) {
                result = LogIn(tx, rows[0].Text(0), false, ticket);
                return;
            }
            // A player made from a social account starts with an empty display name.
            CreatePlayer(tx, newPlayerId, "");
            tx.Execute("INSERT INTO social_logins (social_user_id, player_id) VALUES (?, ?)",
                       {token.userId, newPlayerId});
            result = LogIn(tx, newPlayerId, true, ticket);
        },
        [&] { newPlayerId = NewPlayerId(); }, &Storage::WriteRepeatable);
    return result;
}

// Keeps the link one to one: a social account belongs to one player, and a player has at most one
// social account. The checks and the insert share a transaction, and either refusal leaves the
// links as they were.
void Accounts::LinkSocial(const Session& session, const std::string& accessToken) {
    auto token = _social.Resolve(accessToken);
    _storage.Write([&](StorageTransaction& tx) {
        auto owner = tx.Query("SELECT player_id FROM social_logins WHERE social_user_id = ?", {token.userId});
        if (!owner.empty()) {
            // Linking the same account again is a success that changes nothing, so a client may
            // repeat the request.
            if (owner[0].Text(0) == session.playerId)
                return;
            throw ServiceError(ErrorCode::LinkedAccountAlreadyClaimed,
                               "That social network account already belongs to another player.");
        }
        if (!tx.Query("SELECT 1 FROM social_logins WHERE player_id = ?", {session.playerId}).empty())
            throw ServiceError(ErrorCode::AccountAlreadyLinked,
                               "This player is already linked to a social account.");
        tx.Execute("INSERT INTO social_logins (social_user_id, player_id) VALUES (?, ?)",
                   {token.userId, session.playerId});
    });
}

}  // namespace Tavrin::Services
