#pragma once

#include <string>

#include "platform/engine/json_fields.h"

namespace Tavrin::Model {

// A chip-store product of title data "Store"; every product is a consumable.
class Product {
  public:
    const std::string& ProductId() const { return _productId; }
    // Chips credited when the purchase succeeds.
    int Value() const { return _value; }
    // The price text shown while the purchase service offers none.
    const std::string& Price() const { return _price; }

    TAVRIN_JSON_FIELDS(_productId, _value, _price)

  private:
    std::string _productId;
    int _value = 0;
    std::string _price;
};

}  // namespace Tavrin::Model
