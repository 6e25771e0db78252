#include "services/store/sandbox_store.h"

#include <chrono>

#include <nlohmann/json.hpp>

#include "services/secure_random.h"
#include "services/service_error.h"
#include "services/session.h"
#include "services/storage/storage.h"
#include "services/storage/storage_transaction.h"
#include "services/title_data.h"

namespace Tavrin::Services {

namespace {

std::int64_t NowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

}  // namespace

std::vector<StoreProduct> SandboxStore::Products() const {
    std::vector<StoreProduct> products;
    const auto text = _titleData.GetOne("Store");
    if (!text)
        return products;
    // The title data's own shape; an entry that does not read is left out rather than failing
    // the whole list.
    const auto json = nlohmann::json::parse(*text, nullptr, false);
    if (!json.is_object() || !json.contains("_chipProducts") || !json["_chipProducts"].is_array())
        return products;
    for (const auto& item : json["_chipProducts"]) {
        if (!item.is_object())
            continue;
        StoreProduct product;
        product.productId = item.value("_productId", std::string());
        product.price = item.value("_price", std::string());
        const auto value = item.find("_value");
        if (value != item.end() && value->is_number_integer())
            product.value = value->get<std::int64_t>();
        if (!product.productId.empty())
            products.push_back(std::move(product));
    }
    return products;
}

std::vector<StorePurchase> SandboxStore::Purchase(const Session& session, const std::string& productId,
                                                  SandboxOutcome outcome) {
    bool sold = false;
    for (const auto& product : Products())
        sold = sold || product.productId == productId;
    if (!sold || productId.size() > MAX_PRODUCT_ID)
        throw ServiceError(ErrorCode::NotFound, "This product is not for sale.");
    if (outcome != SandboxOutcome::Purchased)
        return {};
    StorePurchase purchase{SecureRandom::Token(16), productId};
    _storage.Write([&](StorageTransaction& tx) {
        tx.Execute(
            "INSERT INTO store_purchases (transaction_id, player_id, product_id, consumed, created_at) "
            "VALUES (?, ?, ?, 0, ?)",
            {purchase.transactionId, session.playerId, productId, NowMs()});
    });
    return {purchase};
}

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

bool SandboxStore::Consume(const Session& session, const std::string& transactionId) {
    bool consumed = false;
    _storage.Write([&](StorageTransaction& tx) {
        const auto rows =
            tx.Query("SELECT consumed FROM store_purchases WHERE transaction_id = ? AND player_id = ?",
                     {transactionId, session.playerId});
        if (rows.empty())
            throw ServiceError(ErrorCode::NotFound, "There is no such purchase.");
        consumed =
            tx.Execute("UPDATE store_purchases SET consumed = 1 WHERE transaction_id = ? AND consumed = 0",
                       {transactionId}) == 1;
    });
    return consumed;
}

}  // namespace Tavrin::Services
