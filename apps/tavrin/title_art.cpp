#include "apps/tavrin/title_art.h"

#include <cmath>
#include <memory>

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
#include "ui/ui_factory.h"

namespace Art = Tavrin::Art;

namespace {

Engine::Pixels ToPixels(const Art::Image& image) {
    return {image.width, image.height, image.pixels};
}

int Px(float logical, float scale) {
    return std::max(1, static_cast<int>(std::lround(logical * scale)));
}

void AddPicture(Engine::GameObject& parent, const char* name, std::shared_ptr<Engine::Texture> texture,
                Engine::Vec2 centre, float rotation) {
    Engine::GameObject* object = UiFactory::Element(parent.GetWorld(), &parent, name);
    UiFactory::RectOf(*object).Place({0, 0}, {0.5f, 0.5f}, centre, {texture->Width(), texture->Height()});
    UiFactory::RectOf(*object).rotation = rotation;
    auto* image = object->AddComponent<Engine::Image>();
    image->texture = std::move(texture);
    image->raycastTarget = false;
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
        const float height = static_cast<float>(Art::ChipPainter::StackHeight(s.count, 100)) * chip / 100;
        auto texture = Engine::Texture::Painted(chip, height, [art, chip, s](float scale) {
            art->Use(scale);
            return ToPixels(art->ChipStack(s.kind, s.count, Px(chip, scale)));
        });
        AddPicture(parent, "Chips", std::move(texture), {s.x, 500 - height / 2}, 0);
    }
}
