#pragma once
#include <memory>
#include <vector>

#include "rules/card_suit.h"

namespace Engine {
class Texture;
}

// The card faces of one suit, ordered by rank from Two to Ace (13 pictures).
struct CardSuitCardSprites {
    Tavrin::Model::CardSuit suit = Tavrin::Model::CardSuit::Clubs;
    std::vector<std::shared_ptr<Engine::Texture>> cardSprites;
};
