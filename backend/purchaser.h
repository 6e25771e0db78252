#pragma once
// The purchase controller over the purchases service of platform/: registers the chip products,
// gives their price texts and buys them, and credits each confirmed purchase once. Created by the
// resource manager when it starts, for the world's PurchaseService.
//
// A purchase needs a log-in, so the chips belong to the account. There is at most one purchase in
// flight per product id; a second BuyProduct for it waits for the same outcome. A confirmed
// transaction is finished in the processing step whether or not anyone still waits: the backend
// first holds the device's chips, then the server consumes the purchase and credits its chips to
// the account in one step, once per transaction id, and the device takes the server's balance
// (plus what it changed meanwhile) rather than adding, so no write of the device can count the
// purchase a second time and a game that quits at any point loses nothing. What the store still
// holds unconsumed is finished after every log-in. Ids in the preference "CreditedPurchases" were
// credited on the device by an earlier version before their consume: they are consumed without a
// second credit.
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "backend/purchase_controller.h"
#include "platform/engine/event.h"
#include "platform/engine/fwd.h"
#include "platform/purchases/purchase_service.h"

class Purchaser : public PurchaseController {
  public:
    static constexpr const char* CREDITED_PURCHASES = "CreditedPurchases";
    static constexpr const char* LOG_IN_FIRST = "Please log in to buy chips.";
    static constexpr const char* CANCELLED = "The purchase was cancelled.";
    static constexpr const char* FAILED = "The purchase did not go through. No chips were charged.";
    static constexpr const char* NOT_FOR_SALE = "This product is not for sale.";
    static constexpr const char* ARRIVES_LATER =
        "The purchase went through. Its chips arrive when the server answers again.";

    Purchaser(Engine::World& world, std::vector<std::string> consumableItems,
              std::vector<std::string> nonConsumableItems);
    ~Purchaser() override;

    const std::vector<std::string>& ConsumableItems() const { return _consumableItems; }
    const std::vector<std::string>& NonConsumableItems() const { return _nonConsumableItems; }
    bool Initialized() const { return _initialized; }
    void Init() override;
    std::optional<PurchaseProduct> GetProduct(const std::string& id) const;
    std::optional<std::string> GetPrice(const std::string& productId) override;
    void BuyProduct(const std::string& productId, std::function<void(bool)> callback) override;
    void BuyProductID(const std::string& productId);
    // Credits and confirms what the store still holds for the account.
    void FinishPending();
    // Raised once per purchase outcome.
    Engine::Event<const std::string&, bool>& OnItemPurchased() { return _onItemPurchased; }
    // Why the last purchase failed, for the store's status line; empty after a success.
    const std::string& LastError() const { return _lastError; }

  private:
    PurchaseService* Service() const;
    bool LoggedIn() const;
    void ProcessPurchase(const PurchaseRecord& record);
    void Confirm(const PurchaseRecord& record, long long value, bool creditedOnDevice);
    void Adopt(const PurchaseRecord& record, long long value, int flushed, const ConsumeResult& result);
    void Answer(const std::string& productId, bool success);
    std::set<std::string> Credited() const;
    void SetCredited(const std::set<std::string>& ids);

    Engine::World& _world;
    std::vector<std::string> _consumableItems;
    std::vector<std::string> _nonConsumableItems;
    std::vector<PurchaseProduct> _products;
    bool _initialized = false;
    bool _initializing = false;
    std::set<std::string> _inFlight;
    std::set<std::string> _confirming;
    // Consumes whose answer did not arrive (the server may have credited them): asked again by
    // the next FinishPending, which answers with the balance.
    std::map<std::string, PurchaseRecord> _unanswered;
    std::map<std::string, std::vector<std::function<void(bool)>>> _waiting;
    std::string _lastError;
    Engine::Event<const std::string&, bool> _onItemPurchased;
    Engine::Subscription _loggedIn;
    // Answers that come after the controller is gone find this expired.
    std::shared_ptr<int> _alive = std::make_shared<int>(0);
};
