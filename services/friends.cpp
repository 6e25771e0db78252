/*
 * Reads and edits one player's list. Listing merges the stored friends rows with matches found
 * through linked social logins, while adding and removing touch only the friends table. Both edits
 * first turn an id or a name into exactly one existing player id, in a read of its own, and then
 * write in a separate transaction.
 */
#include "services/friends.h"

#include <algorithm>
#include <set>

#include "services/service_error.h"
#include "services/storage/storage.h"
#include "services/storage/storage_transaction.h"

namespace Tavrin::Services {

std::vector<Friends::Friend> Friends::List(const Session& session) const {
    std::vector<Friend> friends;
    _storage.Read([&](StorageTransaction& tx) {
        // UNION drops identical rows, so someone who was both added and matched through a social
        // login appears once. The player id is bound twice, once for each half.
        auto rows = tx.Query(
            "SELECT p.player_id, p.display_name, p.avatar_url FROM friends f JOIN players p ON p.player_id = "
            "f.friend_id WHERE f.player_id = ? "
            "UNION "
            "SELECT p.player_id, p.display_name, p.avatar_url FROM social_logins me "
            "JOIN social_friends sf ON sf.social_user_id = me.social_user_id "
            "JOIN social_logins them ON them.social_user_id = sf.friend_id "
            "JOIN players p ON p.player_id = them.player_id WHERE me.player_id = ?",
            {session.playerId, session.playerId});
        for (const auto& row : rows)
            friends.push_back({row.Text(0), row.Text(1), row.Text(2)});
    });
    // Names compare byte by byte, so "Zoe" sorts before "anna"; the id settles equal names.
    std::sort(friends.begin(), friends.end(), [](const Friend& a, const Friend& b) {
        return a.displayName != b.displayName ? a.displayName < b.displayName : a.playerId < b.playerId;
    });
    return friends;
}

// A given id wins and the name is then ignored. LIMIT 2 is enough to tell a unique name from a
// shared one without reading all its holders.
std::string Friends::Resolve(const std::string& playerId, const std::string& displayName) const {
    if (playerId.empty() && displayName.empty())
        throw ServiceError(ErrorCode::InvalidRequest, "Name a player by id or display name.");
    std::vector<std::string> found;
    _storage.Read([&](StorageTransaction& tx) {
        auto rows =
            playerId.empty()
                ? tx.Query("SELECT player_id FROM players WHERE display_name = ? LIMIT 2", {displayName})
                : tx.Query("SELECT player_id FROM players WHERE player_id = ?", {playerId});
        for (const auto& row : rows)
            found.push_back(row.Text(0));
    });
    if (found.empty())
        throw ServiceError(ErrorCode::NotFound, "That player does not exist.");
    if (found.size() > 1)
        throw ServiceError(ErrorCode::InvalidRequest,
                           "Several players have that name; add the player by id.");
    return found[0];
}

void Friends::Add(const Session& session, const std::string& playerId, const std::string& displayName) {
    std::string friendId = Resolve(playerId, displayName);
    // Compared after resolving, so a player's own display name is refused as well as the id.
    if (friendId == session.playerId)
        throw ServiceError(ErrorCode::InvalidRequest, "You cannot add yourself.");
    _storage.Write([&](StorageTransaction& tx) {
        tx.Execute(
            "INSERT INTO friends (player_id, friend_id) VALUES (?, ?) ON CONFLICT (player_id, friend_id) DO "
            "NOTHING",
            {session.playerId, friendId});
    });
}

// Deletes only this player's row: the other player's list and the social_friends links stay as
// they are. Removing someone who was not added does nothing.
void Friends::Remove(const Session& session, const std::string& playerId, const std::string& displayName) {
    std::string friendId = Resolve(playerId, displayName);
    _storage.Write([&](StorageTransaction& tx) {
        tx.Execute("DELETE FROM friends WHERE player_id = ? AND friend_id = ?", {session.playerId, friendId});
    });
}

}  // namespace Tavrin::Services
