/*
 * Stores push messages as numbered rows and reads them back by id, so a reader that remembers the
 * highest id it has seen can ask After for the rest.
 */
#include "services/push/push_messages.h"

#include "services/storage/storage.h"
#include "services/storage/storage_transaction.h"

namespace Tavrin::Services {

namespace {

// FromRow reads these columns by position, so both must change together. The closing space lets a
// clause be appended.
constexpr const char* COLUMNS = "SELECT id, title, body, channel_id, sent_at FROM push_messages ";

PushMessage FromRow(const SqlRow& row) {
    return {row.Int(0), row.Text(1), row.Text(2), row.Text(3), row.Int(4)};
}

}  // namespace

PushMessage PushMessages::Post(const std::string& title, const std::string& body,
                               const std::string& channelId, std::int64_t sentAt) {
    PushMessage message{0, title, body, channelId, sentAt};
    _storage.Write([&](StorageTransaction& tx) {
        // An empty table gives 1, and a highest id of 7 gives 8. The id is drawn in the same
        // transaction that inserts the row.
        message.id = tx.Query("SELECT COALESCE(MAX(id), 0) + 1 FROM push_messages").at(0).Int(0);
        tx.Execute("INSERT INTO push_messages (id, title, body, channel_id, sent_at) VALUES (?, ?, ?, ?, ?)",
                   {message.id, title, body, channelId, sentAt});
    });
    return message;
}

std::vector<PushMessage> PushMessages::After(std::int64_t afterId) const {
    std::vector<PushMessage> messages;
    _storage.Read([&](StorageTransaction& tx) {
        for (const auto& row : tx.Query(std::string(COLUMNS) + "WHERE id > ? ORDER BY id", {afterId}))
            messages.push_back(FromRow(row));
    });
    return messages;
}

std::optional<PushMessage> PushMessages::Latest() const {
    std::optional<PushMessage> latest;
    _storage.Read([&](StorageTransaction& tx) {
        // An empty table leaves the optional unset.
        auto rows = tx.Query(std::string(COLUMNS) + "ORDER BY id DESC LIMIT 1");
        if (!rows.empty())
            latest = FromRow(rows[0]);
    });
    return latest;
}

}  // namespace Tavrin::Services
