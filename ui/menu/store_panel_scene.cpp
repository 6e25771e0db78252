/*
 * Lays out the store window from fixed sizes and joins up its clicks. Each tile's button calls the
 * tile's OnPointerClick, and the event that raises is what StorePanel subscribes to in SetParts.
 * Tiles and status label are therefore made first and handed over once PanelFrame::Finish has
 * returned the panel.
 */
#include "ui/menu/store_panel_scene.h"

#include <string>
#include <vector>

#include "platform/engine/game_object.h"
#include "platform/engine/ui/button.h"
#include "platform/engine/ui/image.h"
#include "platform/engine/ui/rect_transform.h"
#include "platform/engine/ui/text.h"
#include "ui/menu/panel_frame.h"
#include "ui/menu/store_panel.h"
#include "ui/menu/store_tile_ui.h"
#include "ui/ui_factory.h"
#include "ui/ui_theme.h"

namespace Menu {

namespace {

using PanelFrame::WindowLabel;

constexpr int TILES = 4;
// Four tiles and three gaps take 4 * 210 + 3 * 22 = 906 of the window's 1020, which leaves 57 at
// each side. A change to the count or a size has to keep within that width.
constexpr float TILE_WIDTH = 210, TILE_HEIGHT = 250, GAP = 22;

StoreTileUI* Tile(Engine::GameObject& window, int index) {
    Engine::World& world = window.GetWorld();
    Engine::GameObject* object = UiFactory::Element(world, &window, "StoreTile" + std::to_string(index + 1));
    // Centres the row on the window: the steps are 232 wide, so indexes 0 to 3 land at -348, -116,
    // 116 and 348. Dividing by 2.0f keeps the half in 1.5; an integer division would shift the
    // row.
    const float x = (index - (TILES - 1) / 2.0f) * (TILE_WIDTH + GAP);
    UiFactory::RectOf(*object).Place({0.5f, 0}, {0.5f, 0}, {x, 100}, {TILE_WIDTH, TILE_HEIGHT});
    auto* plate = object->AddComponent<Engine::Image>();
    plate->color = UiTheme::FIELD;
    plate->cornerRadius = 16;
    plate->borderWidth = 2;
    plate->borderColor = UiTheme::RIM.WithAlpha(0.6f);

    // A stack of chips drawn as three gold discs.
    for (int disc = 0; disc < 3; ++disc) {
        Engine::GameObject* chip = UiFactory::Element(world, object, "Chip" + std::to_string(disc));
        // The discs sit at x -26, 0 and 26, with the middle one offset by 8 more (32 against 24).
        // At 62 wide they overlap, which makes them read as a stack.
        UiFactory::RectOf(*chip).Place({0.5f, 0}, {0.5f, 0}, {(disc - 1) * 26.0f, 24 + (disc % 2) * 8.0f},
                                       {62, 62});
        auto* face = chip->AddComponent<Engine::Image>();
        face->gradient = true;
        face->topColor = UiTheme::BUTTON_TOP;
        face->bottomColor = UiTheme::BUTTON_BOTTOM;
        // Half of the 62 side, which rounds the square into a circle.
        face->cornerRadius = 31;
        face->borderWidth = 4;
        face->borderColor = Engine::Rgba{1, 1, 1, 0.75f};
        face->raycastTarget = false;
    }
    // Left empty here; the tile's Start writes the amount.
    Engine::Text* chips =
        UiFactory::Label(*object, "ChipsTxt", "", 34, UiTheme::TITLE, Engine::TextAlign::Center, true);
    UiFactory::RectOf(chips->GetGameObject()).Place({0.5f, 0}, {0.5f, 0}, {0, 104}, {TILE_WIDTH - 16, 44});
    chips->wrap = false;
    Engine::Text* caption = UiFactory::Label(*object, "Caption", "chips", 18, UiTheme::BODY);
    UiFactory::RectOf(caption->GetGameObject()).Place({0.5f, 0}, {0.5f, 0}, {0, 146}, {TILE_WIDTH - 16, 26});

    Engine::Button* buy = UiFactory::Button(*object, "BuyButton", "", {TILE_WIDTH - 40, 52});
    // Placed from the opposite edge to the labels: in a tile 250 high the button spans 182 to 234,
    // clear of the caption, which ends at 172.
    UiFactory::RectOf(buy->GetGameObject()).Place({0.5f, 1}, {0.5f, 1}, {0, -16}, {TILE_WIDTH - 40, 52});
    // The price is the button's own label, found by its child name "Text" and used without a null
    // check, so that name must stay in step with UiFactory::Button.
    Engine::Text* price = buy->GetGameObject().FindChild("Text")->GetComponent<Engine::Text>();

    auto* tile = object->AddComponent<StoreTileUI>();
    tile->SetParts(index, price, chips);
    buy->onClick.AddListener([tile] { tile->OnPointerClick(); });
    return tile;
}

}  // namespace

StorePanel* BuildStorePanel(Engine::GameObject& parent) {
    PanelFrame::Frame frame = PanelFrame::MakeSized(parent, "StorePanel", "Chip Store", {1020, 520});
    std::vector<StoreTileUI*> tiles;
    // The loop index becomes the tile's product index, so the tiles show the products in list
    // order.
    for (int i = 0; i < TILES; ++i)
        tiles.push_back(Tile(*frame.window, i));
    Engine::Text* status = WindowLabel(*frame.window, "StatusTxt", "", 22, {0, 370}, {900, 36});
    status->minFontSize = 14;
    auto buttons = PanelFrame::ButtonRow(*frame.window, {"CloseButton"}, {"Close"});
    auto* panel = PanelFrame::Finish<StorePanel>(frame);
    panel->SetParts(tiles, status);
    // Close takes the same way out as the back key, which also calls Exit.
    buttons[0]->onClick.AddListener([panel] { panel->Exit(); });
    return panel;
}

}  // namespace Menu
