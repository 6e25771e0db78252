#include "services/storage/migrations.h"

#include "services/storage/storage.h"
#include "services/storage/storage_error.h"
#include "services/storage/storage_transaction.h"

namespace Tavrin::Services {

// The statements are written in the common ground of SQLite and PostgreSQL, but for a step's
// `sqliteStatements`.
const std::vector<Migrations::Step>& Migrations::All() {
    static const std::vector<Step> steps = {
        {1,
         {
             "CREATE TABLE players (player_id TEXT PRIMARY KEY, display_name TEXT NOT NULL DEFAULT '', "
             "avatar_url TEXT NOT NULL DEFAULT '', created_at BIGINT NOT NULL, last_login BIGINT NOT NULL)",
             "CREATE INDEX players_by_name ON players (display_name)",
             "CREATE TABLE device_logins (device_hash TEXT PRIMARY KEY, player_id TEXT NOT NULL REFERENCES "
             "players (player_id))",
             "CREATE TABLE email_logins (email TEXT PRIMARY KEY, player_id TEXT NOT NULL UNIQUE REFERENCES "
             "players (player_id), password_hash TEXT NOT NULL)",
             "CREATE TABLE social_logins (social_user_id TEXT PRIMARY KEY, player_id TEXT NOT NULL UNIQUE "
             "REFERENCES players (player_id))",
             "CREATE TABLE sessions (ticket_hash TEXT PRIMARY KEY, player_id TEXT NOT NULL REFERENCES "
             "players "
             "(player_id), expires_at BIGINT NOT NULL, statistics_sequence BIGINT NOT NULL DEFAULT -1)",
             "CREATE INDEX sessions_by_expiry ON sessions (expires_at)",
             "CREATE TABLE player_statistics (player_id TEXT NOT NULL REFERENCES players (player_id), "
             "name TEXT NOT NULL, value BIGINT NOT NULL, updated_at BIGINT NOT NULL, "
             "PRIMARY KEY (player_id, name))",
             "CREATE INDEX statistics_ranking ON player_statistics (name, value DESC, updated_at, player_id)",
             "CREATE TABLE user_data (player_id TEXT NOT NULL REFERENCES players (player_id), "
             "data_key TEXT NOT NULL, data_value TEXT NOT NULL, PRIMARY KEY (player_id, data_key))",
             "CREATE TABLE friends (player_id TEXT NOT NULL REFERENCES players (player_id), "
             "friend_id TEXT NOT NULL REFERENCES players (player_id), PRIMARY KEY (player_id, friend_id))",
             "CREATE TABLE title_data (data_key TEXT PRIMARY KEY, data_value TEXT NOT NULL)",
             "CREATE TABLE social_users (social_user_id TEXT PRIMARY KEY, first_name TEXT NOT NULL, "
             "last_name TEXT NOT NULL, email TEXT NOT NULL UNIQUE, password_hash TEXT NOT NULL)",
             "CREATE TABLE social_friends (social_user_id TEXT NOT NULL REFERENCES social_users "
             "(social_user_id), friend_id TEXT NOT NULL REFERENCES social_users (social_user_id), "
             "PRIMARY KEY (social_user_id, friend_id))",
             "CREATE TABLE social_tokens (token_hash TEXT PRIMARY KEY, social_user_id TEXT NOT NULL "
             "REFERENCES social_users (social_user_id), permissions TEXT NOT NULL, expires_at BIGINT NOT "
             "NULL)",
         }},
        {2,
         {
             // Wrong passwords per account and address (and per account, address "*") in the
             // current window, shared by every server on the database.
             "CREATE TABLE login_failures (account TEXT NOT NULL, address TEXT NOT NULL, "
             "window_start BIGINT NOT NULL, failures BIGINT NOT NULL, PRIMARY KEY (account, address))",
             "CREATE INDEX login_failures_by_window ON login_failures (window_start)",
         }},
        {3,
         {
             // Purchases of the sandbox store, pending until the client consumes them once.
             "CREATE TABLE store_purchases (transaction_id TEXT PRIMARY KEY, player_id TEXT NOT NULL "
             "REFERENCES players (player_id), product_id TEXT NOT NULL, consumed BIGINT NOT NULL, "
             "created_at BIGINT NOT NULL)",
             "CREATE INDEX store_purchases_pending ON store_purchases (player_id, consumed, created_at)",
         }},
        {4,
         {
             // Friends by player code: each player's code, and the requests waiting for an answer.
             "CREATE TABLE player_codes (player_id TEXT PRIMARY KEY REFERENCES players (player_id), "
             "code TEXT NOT NULL UNIQUE)",
             "CREATE TABLE friend_requests (from_id TEXT NOT NULL REFERENCES players (player_id), "
             "to_id TEXT NOT NULL REFERENCES players (player_id), created_at BIGINT NOT NULL, "
             "PRIMARY KEY (from_id, to_id))",
             "CREATE INDEX friend_requests_by_target ON friend_requests (to_id, created_at)",
             // What operators sent to every device; each server's push endpoint reads the new ones.
             "CREATE TABLE push_messages (id BIGINT PRIMARY KEY, title TEXT NOT NULL, body TEXT NOT NULL, "
             "channel_id TEXT NOT NULL, sent_at BIGINT NOT NULL)",
         }},
        {5,
         {
             // The chips a purchase grants, fixed when it is made; -1 for purchases made before,
             // which are credited at the product's current value.
             "ALTER TABLE store_purchases ADD COLUMN chips BIGINT NOT NULL DEFAULT -1",
         }},
        {6,
         {},
         {
             // Devices keyed by their hash alone: one tree to write per new device, where a
             // table with row numbers wrote both its rows and an index of the hashes.
             "CREATE TABLE device_logins_keyed (device_hash TEXT PRIMARY KEY, player_id TEXT NOT NULL "
             "REFERENCES players (player_id)) WITHOUT ROWID",
             "INSERT INTO device_logins_keyed (device_hash, player_id) SELECT device_hash, player_id FROM "
             "device_logins",
             "DROP TABLE device_logins",
             "ALTER TABLE device_logins_keyed RENAME TO device_logins",
         }},
    };
    return steps;
}

int Migrations::LatestVersion() {
    return All().back().version;
}

int Migrations::Apply(Storage& storage) {
    int version = 0;
    storage.Write([&](StorageTransaction& tx) {
        if (storage.Dialect() == StorageDialect::PostgreSQL) {
            // Two servers starting on one database migrate one after the other.
            tx.Query("SELECT pg_advisory_xact_lock(48210)");
        }
        tx.Execute(
            "CREATE TABLE IF NOT EXISTS schema_migrations (version BIGINT PRIMARY KEY, applied_at BIGINT)");
        auto rows = tx.Query("SELECT COALESCE(MAX(version), 0) FROM schema_migrations");
        version = static_cast<int>(rows.at(0).Int(0));
        if (version > LatestVersion())
            throw StorageError("the database is at schema version " + std::to_string(version) +
                               ", newer than this server knows (" + std::to_string(LatestVersion()) + ")");
        for (const auto& step : All()) {
            if (step.version <= version)
                continue;
            for (const auto& statement : step.statements)
                tx.Execute(statement);
            if (storage.Dialect() == StorageDialect::SQLite) {
                for (const auto& statement : step.sqliteStatements)
                    tx.Execute(statement);
            }
            tx.Execute("INSERT INTO schema_migrations (version, applied_at) VALUES (?, 0)",
                       {static_cast<std::int64_t>(step.version)});
            version = step.version;
        }
    });
    return version;
}

}  // namespace Tavrin::Services
