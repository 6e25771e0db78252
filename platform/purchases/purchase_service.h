#pragma once
// The in-app purchase service as the game sees it: the products for sale with their price texts,
// a purchase that the store either confirms (a transaction, pending until consumed) or answers as
// cancelled or failed, the purchases still pending, and consuming one. A purchase belongs to the
// logged-in account. Completions arrive on the main thread. Adapters: HttpPurchases over
// tavrin-server's sandbox store, InProcessPurchases over the same services/ code.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/backend/backend_error.h"

struct PurchaseProduct {
    std::string productId;
    std::string price;
    long long value = 0;
};

struct PurchaseRecord {
    std::string transactionId;
    std::string productId;
};

// How a consume credits: `credit` false for a purchase whose chips the device already counted;
// `sequence`, when given, the statistic write sequence the consume takes, so that a chip write the
// game sent before it cannot land after it.
struct ConsumeRequest {
    bool credit = true;
    std::optional<long long> sequence = {};
};

// What a consume did: whether this call consumed (and credited) the purchase, and the account's
// chip statistic after it, which the game adopts.
struct ConsumeResult {
    bool consumed = false;
    long long coins = 0;
};

enum class PurchaseOutcome { Purchased, Cancelled, Failed };

struct PurchaseResult {
    PurchaseOutcome outcome = PurchaseOutcome::Failed;
    // The confirmed transactions of a purchase, pending until consumed; empty unless Purchased.
    std::vector<PurchaseRecord> purchases;
};

class PurchaseService {
  public:
    template <class T>
    using Completed = std::function<void(const std::optional<BackendError>& error, const T& result)>;

    virtual ~PurchaseService() = default;
    virtual void GetProducts(Completed<std::vector<PurchaseProduct>> completed) = 0;
    virtual void Purchase(const std::string& productId, Completed<PurchaseResult> completed) = 0;
    virtual void GetPending(Completed<std::vector<PurchaseRecord>> completed) = 0;
    // Consumes the transaction and, on the server in the same step, credits its chips to the
    // account's statistic "Coins", once per transaction.
    virtual void Consume(const std::string& transactionId, const ConsumeRequest& request,
                         Completed<ConsumeResult> completed) = 0;

    // The sandbox plays this out at the next purchases (a player who pays, cancels, or whose
    // payment fails).
    void SetSandboxOutcome(PurchaseOutcome outcome) { _sandboxOutcome = outcome; }

  protected:
    PurchaseOutcome _sandboxOutcome = PurchaseOutcome::Purchased;
};
