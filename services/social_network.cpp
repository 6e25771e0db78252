/*
 * Keeps the social network's people, friendships and access tokens in the shared database. A
 * sign-in checks the password under the rate limiter and stores only a hash of the token it hands
 * out; Resolve later hashes a presented token the same way to find its user and permissions.
 * Permissions travel through the database as one comma-separated text, written by Join and read
 * back by Split. Slow work such as password hashing is done outside the storage callbacks, which
 * Storage may run again after a rollback.
 */
#include "services/social_network.h"

#include <algorithm>

#include "services/display_name_policy.h"
#include "services/login_rate_limiter.h"
#include "services/password_hasher.h"
#include "services/secure_random.h"
#include "services/service_config.h"
#include "services/service_error.h"
#include "services/storage/storage.h"
#include "services/storage/storage_error.h"
#include "services/storage/storage_transaction.h"

namespace Tavrin::Services {

namespace {

// The whole set SignIn grants from, matched exactly and case-sensitively. A name added here must
// not contain a comma, since Join and Split use it as the separator.
const std::vector<std::string> READ_PERMISSIONS = {"public_profile", "email", "user_friends"};

std::string Join(const std::vector<std::string>& items) {
    std::string text;
    for (const auto& item : items)
        text += (text.empty() ? "" : ",") + item;
    return text;
}

// Undoes Join and skips empty pieces, so an empty text gives no items. For "email,user_friends"
// the first comma is at 5, giving "email"; start moves to 6, no further comma is found, so end
// becomes 18 and "user_friends" follows.
std::vector<std::string> Split(const std::string& text) {
    std::vector<std::string> items;
    std::size_t start = 0;
    while (start < text.size()) {
        auto end = text.find(',', start);
        if (end == std::string::npos)
            end = text.size();
        if (end > start)
            items.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return items;
}

// Goes through unsigned char because tolower is undefined for negative values, which bytes above
// 127 would be where char is signed.
std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

// Reads columns by position: Find and FriendsOf must both select id, first name, last name, e-mail
// in this order.
SocialUser FromRow(const SqlRow& row) {
    return {row.Text(0), row.Text(1), row.Text(2), row.Text(3)};
}

}  // namespace

bool SocialNetwork::TokenInfo::Has(const std::string& permission) const {
    return std::find(permissions.begin(), permissions.end(), permission) != permissions.end();
}

SocialUser SocialNetwork::AddUser(const std::string& firstName, const std::string& lastName,
                                  const std::string& email, const std::string& password) {
    auto first = DisplayNamePolicy::Normalize(firstName);
    auto last = DisplayNamePolicy::Normalize(lastName);
    if (!first || !last)
        throw ServiceError(ErrorCode::InvalidDisplayName, "First and last name are required.");
    if (email.find('@') == std::string::npos || email.size() > 254)
        throw ServiceError(ErrorCode::InvalidEmailAddress, "That is not a valid e-mail address.");
    if (password.size() < 6)
        throw ServiceError(ErrorCode::InvalidPassword, "The password needs 6 characters or more.");
    // The e-mail is stored in lower case, so that the UNIQUE constraint also catches spellings
    // that differ only in case, and SignIn finds the row by lowering its input too.
    SocialUser user{SecureRandom::Token(8), *first, *last, Lower(email)};
    // Hashed before the write begins, so the transaction is not held open meanwhile.
    std::string hash = _hasher.Hash(password);
    try {
        _storage.Write([&](StorageTransaction& tx) {
            tx.Execute(
                "INSERT INTO social_users (social_user_id, first_name, last_name, email, password_hash) "
                "VALUES (?, ?, ?, ?, ?)",
                {user.id, user.firstName, user.lastName, user.email, hash});
        });
    } catch (const StorageConflict&) {
        // The database's constraint decides whether the e-mail is taken, not a read beforehand, so
        // two simultaneous registrations cannot both succeed.
        throw ServiceError(ErrorCode::EmailAddressNotAvailable, "That e-mail address is already in use.");
    }
    return user;
}

void SocialNetwork::AddFriend(const std::string& userId, const std::string& friendId) {
    if (userId == friendId)
        throw ServiceError(ErrorCode::InvalidRequest, "A person cannot befriend themselves.");
    // Looked up first so that an unknown id is answered with NotFound instead of a foreign key
    // error from the insert.
    if (!Find(userId) || !Find(friendId))
        throw ServiceError(ErrorCode::NotFound, "No such social network user.");
    // A friendship is two rows, one per direction, because FriendsOf searches only by
    // social_user_id. Both go in one transaction so it never becomes one-sided, and befriending
    // someone twice changes nothing.
    _storage.Write([&](StorageTransaction& tx) {
        const char* sql =
            "INSERT INTO social_friends (social_user_id, friend_id) VALUES (?, ?) "
            "ON CONFLICT (social_user_id, friend_id) DO NOTHING";
        tx.Execute(sql, {userId, friendId});
        tx.Execute(sql, {friendId, userId});
    });
}

SocialNetwork::Grant SocialNetwork::SignIn(const std::string& email, const std::string& password,
                                           const std::vector<std::string>& permissions,
                                           const std::string& address) {
    // Checked before the limiter is touched, so a malformed request does not count as an attempt.
    for (const auto& permission : permissions) {
        if (std::find(READ_PERMISSIONS.begin(), READ_PERMISSIONS.end(), permission) == READ_PERMISSIONS.end())
            throw ServiceError(ErrorCode::InvalidRequest, "Unknown permission \"" + permission + "\".");
    }
    std::string account = "social:" + Lower(email);
    _limiter.CountAttempt(address);
    // The failure is booked before the password is checked and given back only on success, so
    // parallel guesses are counted while they are still being verified.
    _limiter.ReserveFailure(account, address);
    std::string userId, hash;
    _storage.Read([&](StorageTransaction& tx) {
        auto rows = tx.Query("SELECT social_user_id, password_hash FROM social_users WHERE email = ?",
                             {Lower(email)});
        // No row leaves userId empty, which stands for an unknown e-mail below.
        if (rows.empty())
            return;
        userId = rows[0].Text(0);
        hash = rows[0].Text(1);
    });
    bool valid = false;
    // An unknown e-mail still goes through a dummy verification, so that neither the answer nor a
    // much quicker reply reveals which addresses are registered.
    if (userId.empty())
        _hasher.VerifyDummy(password);
    else
        valid = _hasher.Verify(hash, password);
    if (!valid)
        throw ServiceError(ErrorCode::InvalidEmailOrPassword, "The e-mail address or the password is wrong.");
    _limiter.ReleaseFailure(account, address);
    Grant grant{SecureRandom::Token(32), userId, permissions, _config.socialTokenLifetime};
    std::int64_t now = _config.now();
    // Each sign-in adds one token and clears up to 20 expired ones, so expired rows are worked off
    // without one sign-in paying for a large delete. The subquery carries the LIMIT because
    // PostgreSQL's DELETE takes none.
    _storage.Write([&](StorageTransaction& tx) {
        tx.Execute(
            "DELETE FROM social_tokens WHERE token_hash IN (SELECT token_hash FROM social_tokens WHERE "
            "expires_at <= ? "
            "LIMIT 20)",
            {now});
        // The grant tells the client a lifetime, while the row holds the absolute expiry, counted
        // from the same now as the sweep above.
        tx.Execute(
            "INSERT INTO social_tokens (token_hash, social_user_id, permissions, expires_at) VALUES (?, ?, "
            "?, ?)",
            {SecureRandom::Hash(grant.accessToken), userId, Join(permissions),
             now + _config.socialTokenLifetime});
    });
    return grant;
}

SocialNetwork::TokenInfo SocialNetwork::Resolve(const std::string& accessToken) const {
    // One error serves a malformed, unknown and expired token, so the caller cannot tell them
    // apart.
    const ServiceError refused(ErrorCode::InvalidSocialToken,
                               "The social network sign-in is no longer valid.");
    // Turns away impossible lengths before hashing or reaching the database.
    if (accessToken.empty() || accessToken.size() > 128)
        throw refused;
    TokenInfo info;
    std::int64_t expires = 0;
    _storage.Read([&](StorageTransaction& tx) {
        auto rows =
            tx.Query("SELECT social_user_id, permissions, expires_at FROM social_tokens WHERE token_hash = ?",
                     {SecureRandom::Hash(accessToken)});
        if (rows.empty())
            return;
        info.userId = rows[0].Text(0);
        info.permissions = Split(rows[0].Text(1));
        expires = rows[0].Int(2);
    });
    // A token is already dead at its expiry: with expires_at 1000 it resolves at 999 and is
    // refused at 1000, the same bound SignIn's sweep uses.
    if (info.userId.empty() || expires <= _config.now())
        throw refused;
    return info;
}

std::optional<SocialUser> SocialNetwork::Find(const std::string& userId) const {
    std::optional<SocialUser> user;
    _storage.Read([&](StorageTransaction& tx) {
        auto rows = tx.Query(
            "SELECT social_user_id, first_name, last_name, email FROM social_users WHERE social_user_id = ?",
            {userId});
        if (!rows.empty())
            user = FromRow(rows[0]);
    });
    return user;
}

std::vector<SocialUser> SocialNetwork::FriendsOf(const std::string& userId) const {
    std::vector<SocialUser> users;
    _storage.Read([&](StorageTransaction& tx) {
        auto rows = tx.Query(
            "SELECT u.social_user_id, u.first_name, u.last_name, u.email FROM social_friends f "
            "JOIN social_users u ON u.social_user_id = f.friend_id WHERE f.social_user_id = ? "
            "ORDER BY u.first_name, u.last_name",
            {userId});
        for (const auto& row : rows)
            users.push_back(FromRow(row));
    });
    return users;
}

}  // namespace Tavrin::Services
