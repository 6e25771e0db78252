#pragma once

#include <vector>

#include "backend/product.h"

namespace Tavrin::Model {

// The chip-store products of title data "Store", in the order the store shows them.
class Store {
  public:
    static constexpr const char* KEY = "Store";

    const std::vector<Product>& ChipProducts() const { return _chipProducts; }
    auto begin() const { return _chipProducts.begin(); }
    auto end() const { return _chipProducts.end(); }

    // Reads the cache afresh on every call.
    static std::vector<Product> Default();

    TAVRIN_JSON_FIELDS(_chipProducts)

  private:
    std::vector<Product> _chipProducts;
};

}  // namespace Tavrin::Model
