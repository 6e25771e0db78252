#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// The purchase controller as the resource manager sees it: registers the chip products with the
// in-app purchase service, gives their prices and buys them. When it starts, the resource manager
// creates the controller with the Factory in the world's local state
// (World::GetOrCreate<PurchaseController::Factory>) when a test put one there, else a Purchaser
// over the world's PurchaseService when the client registered one.
class PurchaseController {
  public:
    struct Factory {
        std::function<std::unique_ptr<PurchaseController>(std::vector<std::string> consumableIds,
                                                          std::vector<std::string> nonConsumableIds)>
            create;
    };

    virtual ~PurchaseController() = default;
    virtual void Init() = 0;
    // The store's price text for the product; none when there is no such product.
    virtual std::optional<std::string> GetPrice(const std::string& productId) = 0;
    // Answers exactly once whether the purchase succeeded.
    virtual void BuyProduct(const std::string& productId, std::function<void(bool)> completed) = 0;
};
