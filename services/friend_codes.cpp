/*
 * Keeps one code per player in player_codes and turns codes into friendships by way of
 * friend_requests. A typed code is normalised, looked up, and either stored as a pending request
 * or, when the other player had asked first, turned into a friendship at once. Accepting a request
 * ends in the same helper, which writes both directions and clears what was pending. Checks and
 * the writes that depend on them share one write transaction.
 */
#include "services/friend_codes.h"

#include <cctype>

#include "services/secure_random.h"
#include "services/service_config.h"
#include "services/service_error.h"
#include "services/storage/storage.h"
#include "services/storage/storage_error.h"
#include "services/storage/storage_transaction.h"

namespace Tavrin::Services {

namespace {

// No 0, O, 1 or I: a code is read out and typed by people.
constexpr char ALPHABET[] = "23456789ABCDEFGHJKLMNPQRSTUVWXYZ";

// Takes two hex digits per character, so the token must hold at least 12. The alphabet has 32
// characters and a byte 256 values, so the remainder favours none of them: "2b" is 43, 43 % 32 is
// 11, which gives 'D'. Changing the alphabet's length means changing the 32 as well.
std::string NewCode() {
    const std::string hex = SecureRandom::Token(FriendCodes::CODE_LENGTH);
    std::string code;
    for (std::size_t i = 0; i < FriendCodes::CODE_LENGTH; ++i)
        code += ALPHABET[std::stoi(hex.substr(i * 2, 2), nullptr, 16) % 32];
    return code;
}

// Looks at one direction only: whether b is on a's list.
bool AreFriends(StorageTransaction& tx, const std::string& a, const std::string& b) {
    return !tx.Query("SELECT 1 FROM friends WHERE player_id = ? AND friend_id = ?", {a, b}).empty();
}

// Either row may exist already, since Friends::Add writes a single direction; the conflict clause
// then keeps it. Requests both ways are deleted, so none stays pending between two friends.
void MakeFriends(StorageTransaction& tx, const std::string& a, const std::string& b) {
    for (const auto& [from, to] : {std::pair{a, b}, std::pair{b, a}})
        tx.Execute(
            "INSERT INTO friends (player_id, friend_id) VALUES (?, ?) ON CONFLICT (player_id, friend_id) DO "
            "NOTHING",
            {from, to});
    tx.Execute("DELETE FROM friend_requests WHERE (from_id = ? AND to_id = ?) OR (from_id = ? AND to_id = ?)",
               {a, b, b, a});
}

}  // namespace

// Only spaces and dashes go, so "ab-c 2d3" becomes "ABC2D3"; length is left to the caller. The
// cast matters because toupper is undefined for negative char values.
std::string FriendCodes::Normalise(const std::string& code) {
    std::string normal;
    for (char c : code)
        if (c != ' ' && c != '-')
            normal += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return normal;
}

// The plain read comes first, so a player who has a code never needs a write transaction.
std::string FriendCodes::CodeOf(const std::string& playerId) {
    std::string code;
    _storage.Read([&](StorageTransaction& tx) {
        auto rows = tx.Query("SELECT code FROM player_codes WHERE player_id = ?", {playerId});
        if (!rows.empty())
            code = rows[0].Text(0);
    });
    if (!code.empty())
        return code;
    // A clash with another player's code is rare; try again with a fresh one.
    for (int attempt = 0; attempt < 8; ++attempt) {
        try {
            _storage.Write([&](StorageTransaction& tx) {
                // Looks again inside the write: another call may have stored a code for this
                // player since the read above, and that one must be returned.
                auto rows = tx.Query("SELECT code FROM player_codes WHERE player_id = ?", {playerId});
                if (!rows.empty()) {
                    code = rows[0].Text(0);
                    return;
                }
                std::string fresh = NewCode();
                tx.Execute("INSERT INTO player_codes (player_id, code) VALUES (?, ?)", {playerId, fresh});
                code = fresh;
            });
            // Reached only when the write went through; after a conflict the next attempt sets the
            // code anew.
            return code;
        } catch (const StorageConflict&) {
        }
    }
    throw ServiceError(ErrorCode::InternalError, "No free player code was found.");
}

FriendCodes::RequestOutcome FriendCodes::Request(const Session& session, const std::string& code) {
    const std::string normal = Normalise(code);
    if (normal.size() != CODE_LENGTH)
        throw ServiceError(ErrorCode::InvalidRequest,
                           "A player code has " + std::to_string(CODE_LENGTH) + " letters and digits.");
    RequestOutcome outcome = RequestOutcome::Requested;
    // Every refusal below is thrown before the first write, so a refused request changes nothing.
    _storage.Write([&](StorageTransaction& tx) {
        auto rows = tx.Query("SELECT player_id FROM player_codes WHERE code = ?", {normal});
        if (rows.empty())
            throw ServiceError(ErrorCode::NotFound, "No player has that code.");
        const std::string other = rows[0].Text(0);
        if (other == session.playerId)
            throw ServiceError(ErrorCode::InvalidRequest, "That is your own code.");
        // Both directions are needed to refuse: a player who was merely added on one side can
        // still ask, and acceptance fills in the missing row.
        if (AreFriends(tx, session.playerId, other) && AreFriends(tx, other, session.playerId))
            throw ServiceError(ErrorCode::InvalidRequest, "You are friends already.");
        // Must come before the insert below: if A asked B and B now enters A's code, this makes
        // them friends instead of leaving two crossing requests.
        if (!tx.Query("SELECT 1 FROM friend_requests WHERE from_id = ? AND to_id = ?",
                      {other, session.playerId})
                 .empty()) {
            MakeFriends(tx, session.playerId, other);
            outcome = RequestOutcome::BecameFriends;
            return;
        }
        if (!tx.Query("SELECT 1 FROM friend_requests WHERE from_id = ? AND to_id = ?",
                      {session.playerId, other})
                 .empty())
            throw ServiceError(ErrorCode::InvalidRequest, "You have asked this player already.");
        tx.Execute("INSERT INTO friend_requests (from_id, to_id, created_at) VALUES (?, ?, ?)",
                   {session.playerId, other, _config.now()});
    });
    return outcome;
}

// The id breaks ties between requests with the same time, which keeps the order stable. The join
// drops a request whose sender has no players row.
std::vector<Friends::Friend> FriendCodes::Incoming(const Session& session) const {
    std::vector<Friends::Friend> requests;
    _storage.Read([&](StorageTransaction& tx) {
        auto rows = tx.Query(
            "SELECT p.player_id, p.display_name, p.avatar_url FROM friend_requests r JOIN players p ON "
            "p.player_id = r.from_id WHERE r.to_id = ? ORDER BY r.created_at, p.player_id",
            {session.playerId});
        for (const auto& row : rows)
            requests.push_back({row.Text(0), row.Text(1), row.Text(2)});
    });
    return requests;
}

void FriendCodes::Answer(const Session& session, const std::string& fromPlayerId, bool accept) {
    _storage.Write([&](StorageTransaction& tx) {
        // Without this check a player could accept someone who never asked and so land on that
        // person's list.
        if (tx.Query("SELECT 1 FROM friend_requests WHERE from_id = ? AND to_id = ?",
                     {fromPlayerId, session.playerId})
                .empty())
            throw ServiceError(ErrorCode::NotFound, "That player has not asked to be your friend.");
        if (accept)
            MakeFriends(tx, session.playerId, fromPlayerId);
        else
            tx.Execute("DELETE FROM friend_requests WHERE from_id = ? AND to_id = ?",
                       {fromPlayerId, session.playerId});
    });
}

}  // namespace Tavrin::Services
