/*
 * Builds the table's textures over one shared picture cache and hands them out by kind, count or
 * imprint. Install fills the cache at the given scale first, then wraps each picture in a texture
 * whose callback asks the cache for pixels at whatever scale it is given. Faces, back and avatars
 * go to the ResourceManager, while felt, shadow, marker and chips stay here. The getters for chips
 * and stacks depend on the order in which Install pushed them.
 */
#include "table_view/table_pictures.h"

#include <algorithm>
#include <cmath>

#include "backend/resource_manager.h"
#include "platform/engine/texture.h"
#include "platform/engine/world.h"
#include "table_view/art/art_cache.h"
#include "table_view/art/avatar_painter.h"
#include "table_view/art/card_codes.h"
#include "table_view/art/card_painter.h"
#include "table_view/art/chip_painter.h"
#include "table_view/art/image.h"
#include "table_view/art/scaled_art_cache.h"

namespace Tavrin {

namespace {

namespace Art = Tavrin::Art;

static_assert(ResourceManager::AVATAR_COUNT == Art::AvatarPainter::COUNT,
              "every built-in avatar URL has a picture");

Engine::Pixels ToPixels(const Art::Image& image) {
    return {image.width, image.height, image.pixels};
}

// Pixel sizes stay within what a picture may have, however large the window.
int Px(float logical, float scale) {
    // Rounds to the nearest pixel, so 80 at scale 1.5 gives 120, and a size that would round to 0
    // still gives 1.
    return std::clamp(static_cast<int>(std::lround(logical * scale)), 1, Art::Image::MAX_SIDE);
}

template <class Paint>
std::shared_ptr<Engine::Texture> Painted(const std::shared_ptr<Art::ScaledArtCache>& art, float w, float h,
                                         Paint paint) {
    // The callback holds its own reference to the cache, so a texture still in use elsewhere can
    // paint after this set has been replaced. The cache is switched to the scale before the
    // painter asks it for an image.
    return Engine::Texture::Painted(w, h, [art, w, h, paint](float scale) {
        art->Use(scale);
        return ToPixels(paint(Px(w, scale), Px(h, scale)));
    });
}

// A picture whose painter works from the scale itself (its pixel size is not its logical size times it).
template <class Paint>
std::shared_ptr<Engine::Texture> PaintedAtScale(const std::shared_ptr<Art::ScaledArtCache>& art, float w,
                                                float h, Paint paint) {
    return Engine::Texture::Painted(w, h, [art, paint](float scale) {
        art->Use(scale);
        return ToPixels(paint(scale));
    });
}

}  // namespace

std::shared_ptr<Engine::Texture> TablePictures::Felt(const std::string& imprint) {
    // Looking up a new imprint inserts an empty slot, and the reference lets the code below fill
    // it in place. Later calls with the same imprint share that texture.
    auto& felt = _felts[imprint];
    if (!felt) {
        auto art = _art;
        felt = Painted(art, 1280, 720, [art, imprint](int w, int h) -> const Art::Image& {
            return art->Felt(w, h, imprint);
        });
    }
    return felt;
}

TablePictures* TablePictures::Of(Engine::World& world) {
    return world.Find<TablePictures>();
}

TablePictures* TablePictures::Install(Engine::World& world, float scale) {
    // Painting again (a new scale) replaces every picture of the earlier install.
    TablePictures* pictures = &(world.GetOrCreate<TablePictures>() = TablePictures());
    auto art = std::make_shared<Art::ScaledArtCache>();
    pictures->_art = art;
    art->Use(scale);
    art->PaintAll(scale);

    std::vector<CardSuitCardSprites> faces;
    for (int suit = Art::SUIT_CLUBS; suit <= Art::SUIT_SPADES; ++suit) {
        CardSuitCardSprites entry;
        entry.suit = static_cast<Model::CardSuit>(suit);
        // Ranks are pushed upwards from two, so a face sits at index rank - RANK_TWO within its
        // suit's entry.
        for (int rank = Art::RANK_TWO; rank <= Art::RANK_ACE; ++rank)
            entry.cardSprites.push_back(
                Painted(art, CARD_WIDTH, CARD_HEIGHT, [art, rank, suit](int w, int h) -> const Art::Image& {
                    return art->CardFace(rank, suit, w, h);
                }));
        faces.push_back(std::move(entry));
    }
    auto back = Painted(art, CARD_WIDTH, CARD_HEIGHT,
                        [art](int w, int h) -> const Art::Image& { return art->CardBack(w, h); });
    std::vector<std::shared_ptr<Engine::Texture>> avatars;
    for (int i = 0; i < Art::AvatarPainter::COUNT; ++i)
        avatars.push_back(Painted(art, AVATAR_SIZE, AVATAR_SIZE,
                                  [art, i](int w, int) -> const Art::Image& { return art->Avatar(i, w); }));
    if (auto* resources = ResourceManager::Instance())
        resources->SetPictures(std::move(faces), back, std::move(avatars));

    pictures->Felt(Art::FeltPainter::IMPRINT);
    // The margin is taken at the unscaled card width and added on both sides: a margin of 6 would
    // make the picture 92 by 124. The painter is given the bare card size in pixels, not this
    // larger one, hence PaintedAtScale.
    const int margin = Art::CardPainter::ShadowMargin(static_cast<int>(CARD_WIDTH));
    pictures->_cardShadow =
        PaintedAtScale(art, CARD_WIDTH + 2.0f * margin, CARD_HEIGHT + 2.0f * margin,
                       [art](float scale) -> const Art::Image& {
                           return art->CardShadow(Px(CARD_WIDTH, scale), Px(CARD_HEIGHT, scale));
                       });
    pictures->_marker = Painted(art, MARKER_SIZE, MARKER_SIZE,
                                [art](int w, int) -> const Art::Image& { return art->BankerMarker(w); });
    for (int kind = 0; kind < Art::ChipPainter::KIND_COUNT; ++kind) {
        pictures->_chips.push_back(
            Painted(art, CHIP_SIZE, CHIP_SIZE,
                    [art, kind](int w, int) -> const Art::Image& { return art->Chip(kind, w); }));
        for (int count = 1; count <= STACK_COUNT; ++count) {
            // The stack is measured for a chip 100 pixels wide and brought down to CHIP_SIZE, so a
            // measured 150 becomes 54. ChipStackHeight uses the same formula and must stay in step
            // with it.
            const float height =
                static_cast<float>(Art::ChipPainter::StackHeight(count, 100)) * CHIP_SIZE / 100;
            pictures->_stacks.push_back(
                PaintedAtScale(art, CHIP_SIZE, height, [art, kind, count](float scale) -> const Art::Image& {
                    return art->ChipStack(kind, count, Px(CHIP_SIZE, scale));
                }));
        }
    }
    return pictures;
}

std::shared_ptr<Engine::Texture> TablePictures::Chip(int kind) const {
    if (_chips.empty())
        return nullptr;
    // A kind outside the range gives the nearest existing chip instead of reading past the vector.
    return _chips[static_cast<std::size_t>(std::clamp(kind, 0, static_cast<int>(_chips.size()) - 1))];
}

std::shared_ptr<Engine::Texture> TablePictures::ChipStack(int kind, int count) const {
    if (_stacks.empty())
        return nullptr;
    kind = std::clamp(kind, 0, Art::ChipPainter::KIND_COUNT - 1);
    count = std::clamp(count, 1, STACK_COUNT);
    // Stacks lie kind by kind with counts from 1, so kind 2 with count 3 is at 2 * 5 + 3 - 1 = 12.
    // Changing the loop order in Install would break this.
    return _stacks[static_cast<std::size_t>(kind * STACK_COUNT + count - 1)];
}

float TablePictures::ChipStackHeight(int count) const {
    return static_cast<float>(Art::ChipPainter::StackHeight(std::clamp(count, 1, STACK_COUNT), 100)) *
           CHIP_SIZE / 100;
}

std::size_t TablePictures::ByteSize() const {
    // A set that has not been through Install has no cache and counts as 0 bytes.
    return _art ? _art->ByteSize() : 0;
}

}  // namespace Tavrin
