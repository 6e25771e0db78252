/*
 * Sells the chip products of title data "Store" and keeps each sale as a row of store_purchases
 * whose consumed flag goes from 0 to 1. Purchase inserts the row with its chip amount, Pending
 * lists the rows still at 0, and Consume flips the flag and adds the chips to the "Coins"
 * statistic in one transaction. The calls share no purchase state in memory; the transaction id
 * and the session's player id tie them together.
 */
#include "services/store/sandbox_store.h"

#include <algorithm>
#include <chrono>
#include <limits>
#include <optional>

#include <nlohmann/json.hpp>

#include "services/secure_random.h"
#include "services/service_error.h"
#include "services/session.h"
#include "services/storage/storage.h"
#include "services/storage/storage_transaction.h"
#include "services/title_data.h"

namespace Tavrin::Services {

namespace {

// Wall-clock milliseconds since the Unix epoch, so the stamps stay comparable between servers and
// across restarts, which a steady clock would not give.
std::int64_t NowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

}  // namespace

// Reads the title data anew on each call, so a price list the operator has just changed applies to
// the next call.
std::vector<StoreProduct> SandboxStore::Products() const {
    std::vector<StoreProduct> products;
    const auto text = _titleData.GetOne("Store");
    if (!text)
        return products;
    // The title data's own shape; an entry that does not read is left out rather than failing
    // the whole list.
    const auto json = nlohmann::json::parse(*text, nullptr, false);
    // The parse above runs with exceptions off, so broken JSON arrives here as a discarded value,
    // which is no object and yields an empty list.
    if (!json.is_object() || !json.contains("_chipProducts") || !json["_chipProducts"].is_array())
        return products;
    for (const auto& item : json["_chipProducts"]) {
        if (!item.is_object())
            continue;
        StoreProduct product;
        product.productId = item.value("_productId", std::string());
        product.price = item.value("_price", std::string());
        const auto value = item.find("_value");
        // A missing or fractional amount leaves the value at 0; the product is still listed, but
        // is worth no chips.
        if (value != item.end() && value->is_number_integer())
            product.value = value->get<std::int64_t>();
        // Purchase finds a product by its id, so an entry without one could not be bought.
        if (!product.productId.empty())
            products.push_back(std::move(product));
    }
    return products;
}

// Checks the product before it looks at the outcome, so even a cancelled purchase of an unknown
// product throws NotFound.
std::vector<StorePurchase> SandboxStore::Purchase(const Session& session, const std::string& productId,
                                                  SandboxOutcome outcome) {
    // Empty means the product was not found, which must stay distinct from a product that is worth
    // 0 chips.
    std::optional<std::int64_t> chips;
    // The first entry wins when an id is listed twice. The clamp turns -5 into 0 and 3000000000
    // into 2147483647, the cap that Consume also keeps for the statistic.
    for (const auto& product : Products())
        if (!chips && product.productId == productId)
            chips = std::clamp<std::int64_t>(product.value, 0, std::numeric_limits<std::int32_t>::max());
    if (!chips || productId.size() > MAX_PRODUCT_ID)
        throw ServiceError(ErrorCode::NotFound, "This product is not for sale.");
    // Returns before anything is written, so there is no row for Pending or Consume to find.
    if (outcome != SandboxOutcome::Purchased)
        return {};
    StorePurchase purchase{SecureRandom::Token(16), productId};
    _storage.Write([&](StorageTransaction& tx) {
        // The chip amount is stored with the sale, so a later change to the price list does not
        // alter what this purchase credits.
        tx.Execute(
            "INSERT INTO store_purchases (transaction_id, player_id, product_id, consumed, created_at, "
            "chips) VALUES (?, ?, ?, 0, ?, ?)",
            {purchase.transactionId, session.playerId, productId, NowMs(), *chips});
    });
    return {purchase};
}

// Purchases made in the same millisecond are ordered by transaction id, which keeps the list in
// the same order from call to call.
std::vector<StorePurchase> SandboxStore::Pending(const Session& session) const {
    std::vector<StorePurchase> pending;
    _storage.Read([&](StorageTransaction& tx) {
        for (const auto& row :
             tx.Query("SELECT transaction_id, product_id FROM store_purchases WHERE player_id = ? "
                      "AND consumed = 0 ORDER BY created_at, transaction_id",
                      {session.playerId}))
            pending.push_back({row.Text(0), row.Text(1)});
    });
    return pending;
}

// Settles a purchase in a fixed order: ownership, session sequence, consumed flag, credit, then
// the balance. A repeated call is no error; it returns consumed false with the current balance.
StoreConsumed SandboxStore::Consume(const Session& session, const std::string& transactionId,
                                    const StoreConsumeOptions& options) {
    // Read outside the transaction: title data has storage of its own.
    const auto products = Products();
    StoreConsumed result;
    _storage.Write([&](StorageTransaction& tx) {
        // This is the one ownership check: the update that sets the flag matches the transaction
        // id alone, so it must not run before this query has found a row.
        const auto rows = tx.Query(
            "SELECT product_id, chips FROM store_purchases WHERE transaction_id = ? AND player_id = ?",
            {transactionId, session.playerId});
        if (rows.empty())
            throw ServiceError(ErrorCode::NotFound, "There is no such purchase.");
        // The stored sequence only rises: with 7 stored, 5 changes nothing and 9 replaces it. This
        // happens even when the purchase was consumed earlier.
        if (options.sequence)
            tx.Execute(
                "UPDATE sessions SET statistics_sequence = ? WHERE ticket_hash = ? AND statistics_sequence < "
                "?",
                {*options.sequence, session.ticketHash, *options.sequence});
        // The guarded update is what makes two consumes of one purchase credit it once: on either
        // database only one of them changes the row.
        result.consumed =
            tx.Execute("UPDATE store_purchases SET consumed = 1 WHERE transaction_id = ? AND consumed = 0",
                       {transactionId}) == 1;
        // Purchase stores 0 or more, so a negative amount marks a row without a recorded one. Its
        // worth is then taken from the current price list, or is 0 when the product is no longer
        // listed.
        std::int64_t chips = rows[0].Int(1);
        if (chips < 0) {
            chips = 0;
            for (const auto& product : products)
                if (product.productId == rows[0].Text(0))
                    chips =
                        std::clamp<std::int64_t>(product.value, 0, std::numeric_limits<std::int32_t>::max());
        }
        // The sum is capped without being computed first: adding 1000 to 2147483000 compares it
        // with 2147482647, finds it greater and stores 2147483647.
        if (result.consumed && options.credit && chips > 0)
            tx.Execute(
                "INSERT INTO player_statistics (player_id, name, value, updated_at) VALUES (?, 'Coins', ?, "
                "?) "
                "ON CONFLICT (player_id, name) DO UPDATE SET value = CASE WHEN player_statistics.value > "
                "2147483647 - excluded.value THEN 2147483647 ELSE player_statistics.value + excluded.value "
                "END, updated_at = excluded.updated_at",
                {session.playerId, chips, NowMs()});
        // Read after the credit in the same transaction, so the balance includes it; a player
        // without the statistic has 0.
        const auto coins = tx.Query(
            "SELECT value FROM player_statistics WHERE player_id = ? AND name = 'Coins'", {session.playerId});
        result.coins = coins.empty() ? 0 : coins[0].Int(0);
    });
    // Called after Write has returned, so the listener does not run inside the transaction's work
    // function.
    if (result.consumed && options.credit && _written)
        _written();
    return result;
}

}  // namespace Tavrin::Services
