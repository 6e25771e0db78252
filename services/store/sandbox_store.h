#pragma once
// The server's sandbox purchase provider: sells the chip products of title data "Store" without
// real money. A purchase belongs to the account that made it; the server confirms it and keeps it
// pending until the client consumes it, which succeeds exactly once and, in the same transaction,
// adds the purchase's chips to the account's statistic "Coins", so a replayed or restored purchase
// is never credited twice and a client that quits right after it loses nothing. A cancelled or
// failed purchase leaves nothing behind. Free of
// state of its own: every answer comes from the storage, so any server on the database may serve
// the next call. Built by whoever serves it (the API router, the in-process purchase adapter).

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/enum_text.h"

namespace Tavrin::Services {

class Storage;
class TitleData;
struct Session;

struct StoreProduct {
    std::string productId;
    std::string price;
    std::int64_t value = 0;
};

struct StorePurchase {
    std::string transactionId;
    std::string productId;
};

// What a consume did: whether this call consumed the purchase (and credited it), and the account's
// chip statistic after it.
struct StoreConsumed {
    bool consumed = false;
    std::int64_t coins = 0;
};

// How a consume credits: `credit` false for a purchase the device already counted in its own chips
// (an older client credited before consuming); `sequence`, when given, counts as a statistic write
// of the session, so a write the client sent before the consume cannot land after it.
struct StoreConsumeOptions {
    bool credit = true;
    std::optional<std::int64_t> sequence = {};
};

// What the sandbox is asked to play out: a player paying, cancelling, or a payment that fails.
enum class SandboxOutcome { Purchased, Cancelled, Failed };
TAVRIN_ENUM_NAMES(SandboxOutcome, Purchased, Cancelled, Failed)

class SandboxStore {
  public:
    static constexpr std::size_t MAX_PRODUCT_ID = 128;

    SandboxStore(Storage& storage, TitleData& titleData) : _storage(storage), _titleData(titleData) {}

    std::vector<StoreProduct> Products() const;
    // A confirmed purchase, pending until consumed; none for a cancelled or failed one. Throws
    // ServiceError(NotFound) for a product the store does not sell.
    std::vector<StorePurchase> Purchase(const Session& session, const std::string& productId,
                                        SandboxOutcome outcome);
    // The account's purchases that were confirmed and not yet consumed, oldest first.
    std::vector<StorePurchase> Pending(const Session& session) const;
    // Consumes the purchase and credits its chips, once: `consumed` is true for the one call that
    // did it. Throws ServiceError(NotFound) for a transaction of another account or none.
    StoreConsumed Consume(const Session& session, const std::string& transactionId,
                          const StoreConsumeOptions& options = {});
    // Runs after a consume changed the chip statistic (the leaderboard's cache listens).
    void OnStatisticsWritten(std::function<void()> listener) { _written = std::move(listener); }

  private:
    Storage& _storage;
    TitleData& _titleData;
    std::function<void()> _written;
};

}  // namespace Tavrin::Services
