#pragma once
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/fwd.h"

namespace Engine {
class Texture;
}
namespace Tavrin::Art {
class ScaledArtCache;
}

namespace Tavrin {

// The table's pictures as renderer textures: painted once when a table first opens, from the
// picture cache at the window's scale (and again from the cache if the scale changes), so that
// they stay crisp at any window size. Installs the card faces, the card back and the avatars into the
// ResourceManager and keeps the felt, chips and marker for the seat views. One per world, kept
// as a world service; a headless run has none and draws nothing.
class TablePictures {
  public:
    // Card size on the table, in logical pixels.
    static constexpr float CARD_WIDTH = 80;
    static constexpr float CARD_HEIGHT = 112;
    // The painters' own 1x sizes, so that start-up paints each picture once.
    static constexpr float AVATAR_SIZE = 80;
    static constexpr float CHIP_SIZE = 36;
    static constexpr float MARKER_SIZE = 44;
    static constexpr int STACK_COUNT = 5;

    // Paints the set at the scale and installs it for the world; the ResourceManager must exist.
    static TablePictures* Install(Engine::World& world, float scale);
    // The world's pictures, or none (headless).
    static TablePictures* Of(Engine::World& world);

    // The felt with its printed line in the player's language (`imprint`, as shown).
    std::shared_ptr<Engine::Texture> Felt(const std::string& imprint);
    std::shared_ptr<Engine::Texture> CardShadow() const { return _cardShadow; }
    std::shared_ptr<Engine::Texture> Chip(int kind) const;
    // A stack of 1 to STACK_COUNT chips of a kind (side view).
    std::shared_ptr<Engine::Texture> ChipStack(int kind, int count) const;
    std::shared_ptr<Engine::Texture> BankerMarker() const { return _marker; }
    float ChipStackHeight(int count) const;
    // Pixels held by the painted set.
    std::size_t ByteSize() const;

  private:
    std::shared_ptr<Art::ScaledArtCache> _art;
    std::map<std::string, std::shared_ptr<Engine::Texture>> _felts;
    std::shared_ptr<Engine::Texture> _cardShadow;
    std::shared_ptr<Engine::Texture> _marker;
    std::vector<std::shared_ptr<Engine::Texture>> _chips;
    std::vector<std::shared_ptr<Engine::Texture>> _stacks;
};

}  // namespace Tavrin
