#pragma once
// The purchase controller over the purchases service of platform/: registers the chip products,
// gives their price texts and buys them, and credits each confirmed purchase once. Created by the
// resource manager when it starts, for the world's PurchaseService.
//
// A purchase needs a log-in, so the chips belong to the account. There is at most one purchase in
// flight per product id; a second BuyProduct for it waits for the same outcome. A confirmed
// transaction is credited in the processing step whether or not anyone still waits, at most once
// per transaction id (the ids credited and not yet confirmed are kept in the preferences), and is
// confirmed to the store only after the new chip count is saved and the backend holds it. What the
// store still holds unconfirmed is finished after every log-in.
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
    void Confirm(const std::string& transactionId);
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
    std::map<std::string, std::vector<std::function<void(bool)>>> _waiting;
    std::string _lastError;
    Engine::Event<const std::string&, bool> _onItemPurchased;
    Engine::Subscription _loggedIn;
    // Answers that come after the controller is gone find this expired.
    std::shared_ptr<int> _alive = std::make_shared<int>(0);
};
