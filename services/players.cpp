/*
 * Reads and writes a player's data in the storage. Each update checks its whole input first and
 * throws a ServiceError before a transaction opens, so a rejected request changes nothing. The
 * rows written are chosen by the session's playerId, not by an id from the request. Get differs:
 * it takes any player's id and compares it with the viewer's to decide whether user data is
 * included. A statistics write that was applied also calls the listener, after the transaction has
 * ended.
 */
#include "services/players.h"

#include <algorithm>
#include <cctype>
#include <limits>

#include "services/avatar_url_policy.h"
#include "services/display_name_policy.h"
#include "services/service_config.h"
#include "services/service_error.h"
#include "services/storage/storage.h"
#include "services/storage/storage_transaction.h"

namespace Tavrin::Services {

// Accepts 1 to 64 bytes of letters, digits, '_', '-' and '.', so "Coins" passes while "" and "a/b"
// do not. The lambda takes unsigned char because std::isalnum is undefined for negative values
// other than EOF. Leaderboard relies on the slash being refused when it builds its cache keys.
bool Players::IsValidKey(const std::string& key) {
    return !key.empty() && key.size() <= MAX_KEY && std::all_of(key.begin(), key.end(), [](unsigned char c) {
        return std::isalnum(c) || c == '_' || c == '-' || c == '.';
    });
}

PlayerProfile Players::Get(const Session& viewer, const std::string& playerId) const {
    PlayerProfile profile;
    _storage.Read([&](StorageTransaction& tx) {
        auto rows = tx.Query(
            "SELECT player_id, display_name, avatar_url, last_login FROM players WHERE player_id = ?",
            {playerId});
        if (rows.empty())
            return;
        profile.playerId = rows[0].Text(0);
        profile.displayName = rows[0].Text(1);
        profile.avatarUrl = rows[0].Text(2);
        profile.lastLogin = rows[0].Int(3);
        for (const auto& row :
             tx.Query("SELECT name, value FROM player_statistics WHERE player_id = ?", {playerId}))
            profile.statistics[row.Text(0)] = row.Int(1);
        if (viewer.playerId == playerId) {
            // The player's own profile gets a map even when there are no rows, so an empty map
            // means no data and an unset optional means another player's profile.
            profile.userData.emplace();
            for (const auto& row :
                 tx.Query("SELECT data_key, data_value FROM user_data WHERE player_id = ?", {playerId}))
                (*profile.userData)[row.Text(0)] = row.Text(1);
        }
    });
    // A missing row leaves the id empty, which is reported once the read is over.
    if (profile.playerId.empty())
        throw ServiceError(ErrorCode::NotFound, "That player does not exist.");
    return profile;
}

bool Players::UpdateStatistics(const Session& session, const std::map<std::string, std::int64_t>& statistics,
                               std::optional<std::int64_t> sequence) {
    if (statistics.size() > MAX_ENTRIES)
        throw ServiceError(ErrorCode::InvalidStatistic, "Too many statistics in one update.");
    for (const auto& [name, value] : statistics) {
        if (!IsValidKey(name))
            throw ServiceError(ErrorCode::InvalidStatistic, "A statistic has an invalid name.");
        if (value < std::numeric_limits<std::int32_t>::min() ||
            value > std::numeric_limits<std::int32_t>::max())
            throw ServiceError(ErrorCode::InvalidStatistic, "Statistic \"" + name + "\" is out of range.");
        // A count of chips below nothing makes no sense.
        if (name == "Coins" && value < 0)
            throw ServiceError(ErrorCode::InvalidStatistic, "Statistic \"Coins\" cannot be negative.");
    }
    bool applied = true;
    std::int64_t now = _config.now();
    _storage.Write([&](StorageTransaction& tx) {
        // The comparison and the store are one statement: with 7 stored, 8 is taken, while 7 or 6
        // match no row and the values are skipped. It shares the transaction with the values, so
        // both take effect together. Without a sequence the values are written unconditionally.
        if (sequence) {
            applied = tx.Execute(
                          "UPDATE sessions SET statistics_sequence = ? WHERE ticket_hash = ? AND "
                          "statistics_sequence < ?",
                          {*sequence, session.ticketHash, *sequence}) > 0;
            if (!applied)
                return;
        }
        for (const auto& [name, value] : statistics) {
            // The time of reaching a value orders ties on the leaderboard, so a rewrite of the same
            // value keeps its place.
            tx.Execute(
                "INSERT INTO player_statistics (player_id, name, value, updated_at) VALUES (?, ?, ?, ?) "
                "ON CONFLICT (player_id, name) DO UPDATE SET value = excluded.value, updated_at = CASE WHEN "
                "player_statistics.value = excluded.value THEN player_statistics.updated_at ELSE "
                "excluded.updated_at END",
                {session.playerId, name, value, now});
        }
    });
    // Told only after Write returns. Called earlier, the leaderboard could query the old rows and
    // cache them under the new generation.
    if (applied && _written)
        _written();
    return applied;
}

// Merges the entries into the stored ones: keys absent from data stay as they are, and an empty
// value is stored as such rather than deleting its key. The length limit counts bytes.
void Players::UpdateUserData(const Session& session, const std::map<std::string, std::string>& data) {
    if (data.size() > MAX_ENTRIES)
        throw ServiceError(ErrorCode::InvalidUserData, "Too many entries in one update.");
    for (const auto& [key, value] : data) {
        if (!IsValidKey(key))
            throw ServiceError(ErrorCode::InvalidUserData, "A user-data key is invalid.");
        if (value.size() > MAX_DATA_VALUE)
            throw ServiceError(ErrorCode::InvalidUserData,
                               "The user-data entry \"" + key + "\" is too long.");
    }
    _storage.Write([&](StorageTransaction& tx) {
        for (const auto& [key, value] : data) {
            tx.Execute(
                "INSERT INTO user_data (player_id, data_key, data_value) VALUES (?, ?, ?) "
                "ON CONFLICT (player_id, data_key) DO UPDATE SET data_value = excluded.data_value",
                {session.playerId, key, value});
        }
    });
}

void Players::UpdateDisplayName(const Session& session, const std::string& displayName) {
    // The normalized form is what gets stored; the text as sent is used only to word the error.
    auto name = DisplayNamePolicy::Normalize(displayName);
    if (!name)
        throw ServiceError(ErrorCode::InvalidDisplayName, DisplayNamePolicy::Problem(displayName));
    _storage.Write([&](StorageTransaction& tx) {
        tx.Execute("UPDATE players SET display_name = ? WHERE player_id = ?", {*name, session.playerId});
    });
}

void Players::UpdateAvatarUrl(const Session& session, const std::string& avatarUrl) {
    if (!AvatarUrlPolicy::Accepts(avatarUrl))
        throw ServiceError(ErrorCode::InvalidAvatarUrl, "That picture address cannot be used.");
    _storage.Write([&](StorageTransaction& tx) {
        tx.Execute("UPDATE players SET avatar_url = ? WHERE player_id = ?", {avatarUrl, session.playerId});
    });
}

}  // namespace Tavrin::Services
