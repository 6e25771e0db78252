/*
 * Puts painted cards and chips onto the menu. Each picture is a texture with a paint callback,
 * which sets a shared art cache to the window's scale and hands the result over as engine pixels,
 * so sizes here are logical and Px turns them into pixels. AddTitleArt creates new objects, while
 * the two tile functions look up existing images in the menu or the store and swap their plain
 * shapes for chip stacks. Those two need the tiles to be built first and pass over what they don't
 * find.
 */
#include "apps/tavrin/title_art.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "platform/engine/game_object.h"
#include "platform/engine/texture.h"
#include "platform/engine/ui/image.h"
#include "platform/engine/ui/rect_transform.h"
#include "table_view/art/card_codes.h"
#include "table_view/art/card_painter.h"
#include "table_view/art/chip_painter.h"
#include "table_view/art/image.h"
#include "table_view/art/scaled_art_cache.h"
#include "ui/display_title.h"
#include "ui/menu/room_selection_panel.h"
#include "ui/menu/room_tile_ui.h"
#include "ui/menu/store_panel.h"
#include "ui/menu/store_tile_ui.h"
#include "ui/shared_ui_manager.h"
#include "ui/ui_factory.h"

namespace Art = Tavrin::Art;

namespace {

Engine::Pixels ToPixels(const Art::Image& image) {
    return {image.width, image.height, image.pixels};
}

int Px(float logical, float scale) {
    // Rounds to the nearest pixel, so 46 at a scale of 1.25 gives 58; the floor of 1 avoids an
    // empty picture.
    return std::max(1, static_cast<int>(std::lround(logical * scale)));
}

void AddPicture(Engine::GameObject& parent, const char* name, std::shared_ptr<Engine::Texture> texture,
                Engine::Vec2 centre, float rotation) {
    Engine::GameObject* object = UiFactory::Element(parent.GetWorld(), &parent, name);
    // The centre is measured from the parent's top left corner, and the size is read from the
    // texture before it is moved into the image below.
    UiFactory::RectOf(*object).Place({0, 0}, {0.5f, 0.5f}, centre, {texture->Width(), texture->Height()});
    UiFactory::RectOf(*object).rotation = rotation;
    auto* image = object->AddComponent<Engine::Image>();
    image->texture = std::move(texture);
    // The picture is decoration, so it must not catch clicks meant for controls beneath it.
    image->raycastTarget = false;
}

// A stack of chips of `kind`, `width` wide at 1x, painted at the window's scale.
std::shared_ptr<Engine::Texture> ChipStack(const std::shared_ptr<Art::ScaledArtCache>& art, int kind,
                                           int count, float width) {
    // StackHeight is asked for a width of 100 and scaled to the real one: a result of 150 becomes
    // 66 at a width of 44.
    const float height = static_cast<float>(Art::ChipPainter::StackHeight(count, 100)) * width / 100;
    return Engine::Texture::Painted(width, height, [art, kind, count, width](float scale) {
        art->Use(scale);
        return ToPixels(art->ChipStack(kind, count, Px(width, scale)));
    });
}

// A plain shape of the menu (a disc, a coin) shows a painted picture instead.
void ShowPainted(Engine::Image& image, std::shared_ptr<Engine::Texture> texture) {
    image.texture = std::move(texture);
    // A gradient, rounded corners or a border left from the plain shape could still show on the
    // picture.
    image.gradient = false;
    image.cornerRadius = 0;
    image.borderWidth = 0;
}

}  // namespace

void AddTitleArt(Engine::GameObject& parent) {
    Engine::GameObject* title = UiFactory::Element(parent.GetWorld(), &parent, "TitleArt");
    UiFactory::RectOf(*title).Place({0.5f, 0}, {0.5f, 0}, {0, 138}, {820, 172});
    DisplayTitle::Add(*title, "TAVRIN", 150)->grand = true;

    auto art = std::make_shared<Art::ScaledArtCache>();
    const float cardW = Art::CardPainter::WIDTH * 1.55f, cardH = Art::CardPainter::HEIGHT * 1.55f;
    auto card = [art, cardW, cardH](int rank, int suit) {
        return Engine::Texture::Painted(cardW, cardH, [art, cardW, cardH, rank, suit](float scale) {
            art->Use(scale);
            return ToPixels(art->CardFace(rank, suit, Px(cardW, scale), Px(cardH, scale)));
        });
    };
    AddPicture(parent, "AceOfSpades", card(Art::RANK_ACE, Art::SUIT_SPADES), {150, 404}, -11);
    AddPicture(parent, "KingOfHearts", card(Art::RANK_KING, Art::SUIT_HEARTS), {210, 416}, 9);

    const float chip = Art::ChipPainter::SIZE * 1.5f;
    struct Stack {
        int kind, count;
        float x;
    };
    for (const Stack s : {Stack{1, 6, 1060}, Stack{3, 9, 1125}, Stack{5, 4, 1190}}) {
        auto texture = ChipStack(art, s.kind, s.count, chip);
        // Read before the texture is moved away in the next call. Half of it is taken from 500 so
        // that stacks of different heights stand on one line at y 500.
        const float height = texture->Height();
        AddPicture(parent, "Chips", std::move(texture), {s.x, 500 - height / 2}, 0);
    }
}

void AddRoomTileChips(Engine::GameObject& menu) {
    auto* rooms = menu.GetComponentInChildren<RoomSelectionPanel>(true);
    if (!rooms)
        return;
    auto art = std::make_shared<Art::ScaledArtCache>();
    const auto& tiles = rooms->RoomTileUis();
    for (std::size_t i = 0; i < tiles.size(); ++i) {
        RoomTileUI* tile = tiles[i].Get();
        Engine::GameObject* coin = tile ? tile->GetGameObject().FindChild("Coin") : nullptr;
        auto* image = coin ? coin->GetComponent<Engine::Image>() : nullptr;
        if (!image)
            continue;
        // Dearer chips and taller stacks for the dearer tables, in the tiles' order.
        const int step = static_cast<int>(i);
        // The first tile gets kind 1 with 2 chips, the fourth kind 4 with 5; past the last kind
        // the kind stays and the stack still grows.
        const int kind = std::min(step + 1, Art::ChipPainter::KIND_COUNT - 1);
        ShowPainted(*image, ChipStack(art, kind, 2 + step, 44));
        // Standing on the bottom of the round coin's place, which is as tall as the tallest stack.
        Engine::RectTransform& place = UiFactory::RectOf(*coin);
        // The bottom edge has to be worked out before Place overwrites the values: a place at y
        // 50, 40 high, with its pivot in the middle, ends at 70. The coin must hang from its
        // parent's top edge, as the new anchor does.
        const float bottom = place.anchoredPosition.y + (1 - place.pivot.y) * place.sizeDelta.y;
        place.Place({0.5f, 0}, {0.5f, 1}, {0, bottom},
                    {image->texture->Width(), std::min(image->texture->Height(), place.sizeDelta.y)});
    }
}

void AddStoreTileChips(Engine::GameObject& menu) {
    SharedUIManager* shared = SharedUIManager::Instance(menu.GetWorld());
    StorePanel* store =
        shared && shared->StorePanel() ? shared->StorePanel() : menu.GetComponentInChildren<StorePanel>(true);
    if (!store)
        return;
    auto art = std::make_shared<Art::ScaledArtCache>();
    // A bigger pile of the dearest chip for each dearer product, in the tiles' order: the
    // heights of its stacks, left to right.
    static const std::vector<std::vector<int>> PILES = {{3}, {4, 3}, {4, 6, 3}, {7, 8, 6}};
    constexpr float WIDTH = 46, BOTTOM = 94;
    const int kind = Art::ChipPainter::KIND_COUNT - 1;
    const auto& tiles = store->Tiles();
    for (std::size_t i = 0; i < tiles.size(); ++i) {
        StoreTileUI* tile = tiles[i].Get();
        if (!tile)
            continue;
        // Tiles past the fourth repeat the last pile.
        const std::vector<int>& pile = PILES[std::min(i, PILES.size() - 1)];
        for (int place = 0; place < 3; ++place) {
            Engine::GameObject* chip = tile->GetGameObject().FindChild("Chip" + std::to_string(place));
            auto* image = chip ? chip->GetComponent<Engine::Image>() : nullptr;
            // The store is shared by the scenes and built once: a chip with its picture is painted.
            if (!image || image->texture)
                continue;
            if (place >= static_cast<int>(pile.size())) {
                chip->SetActive(false);
                continue;
            }
            ShowPainted(*image, ChipStack(art, kind, pile[place], WIDTH));
            // The middle stack of three stands a little in front of the others.
            const float offset = (place - (static_cast<float>(pile.size()) - 1) / 2) * (WIDTH + 2);
            const float bottom = BOTTOM + (pile.size() == 3 && place == 1 ? 4 : 0);
            // Stacks are 48 apart around the tile's middle: three stand at -48, 0 and 48, two at
            // -24 and 24. Y grows downwards, so the middle one's bottom at 98 is lower than the 94
            // of its neighbours.
            UiFactory::RectOf(*chip).Place({0.5f, 0}, {0.5f, 1}, {offset, bottom},
                                           {image->texture->Width(), image->texture->Height()});
        }
    }
}
