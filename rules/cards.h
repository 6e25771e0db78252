#pragma once

#include <concepts>
#include <initializer_list>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/json_fields.h"
#include "rules/card.h"

namespace Tavrin {

// The ordered cards a seat holds, first-dealt card first. Its JSON form is
// {"_cards":[card,...]}; the seat's buffered card-list message carries it.
class Cards {
  public:
    Cards() = default;
    Cards(std::initializer_list<Model::Card> cards) : _cards(cards) {}
    template <class Sequence>
    requires(!std::same_as<std::remove_cvref_t<Sequence>, Cards>) explicit Cards(const Sequence& cards)
        : _cards(std::begin(cards), std::end(cards)) {}

    auto begin() const { return _cards.begin(); }
    auto end() const { return _cards.end(); }
    std::size_t size() const { return _cards.size(); }
    bool empty() const { return _cards.empty(); }
    const Model::Card& operator[](std::size_t index) const { return _cards[index]; }
    const std::vector<Model::Card>& List() const { return _cards; }

    bool operator==(const Cards& other) const = default;

    std::string ToJson() const;
    // Throws Engine::JsonError for malformed text or a card that does not exist.
    static Cards FromJson(std::string_view text);
    // An empty text is no card list at all (none); anything else is read as FromJson does.
    static std::optional<Cards> FromJsonOrAbsent(std::string_view text);

    TAVRIN_JSON_FIELDS(_cards)

  private:
    std::vector<Model::Card> _cards;
};

}  // namespace Tavrin
