#pragma once
// The server's sandbox purchase provider: sells the chip products of title data "Store" without
// real money. A purchase belongs to the account that made it; the server confirms it and keeps it
// pending until the client consumes it, which succeeds exactly once, so a replayed or restored
// purchase is never credited twice. A cancelled or failed purchase leaves nothing behind. Free of
// state of its own: every answer comes from the storage, so any server on the database may serve
// the next call. Built by whoever serves it (the API router, the in-process purchase adapter).

#include <cstdint>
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
    // True for the one call that consumes the purchase; false once it was consumed. Throws
    // ServiceError(NotFound) for a transaction of another account or none.
    bool Consume(const Session& session, const std::string& transactionId);

  private:
    Storage& _storage;
    TitleData& _titleData;
};

}  // namespace Tavrin::Services
