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
    // True for the call that consumed the transaction; false when it was consumed before.
    virtual void Consume(const std::string& transactionId, Completed<bool> completed) = 0;

    // The sandbox plays this out at the next purchases (a player who pays, cancels, or whose
    // payment fails).
    void SetSandboxOutcome(PurchaseOutcome outcome) { _sandboxOutcome = outcome; }

  protected:
    PurchaseOutcome _sandboxOutcome = PurchaseOutcome::Purchased;
};
