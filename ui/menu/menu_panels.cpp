/*
 * Builds three hidden panels under one menu object and hands their components back through the
 * list the caller passes in. Each builder asks PanelFrame for a window, hangs its controls on it,
 * then calls Finish, which adds the panel component and hides the panel. The parts are handed over
 * and the close button is wired after that, because both need the component's pointer. Settings
 * controls and room tiles are built at once, while avatar tiles are left to a function given to
 * their panel.
 */
#include "ui/menu/menu_panels.h"

#include <algorithm>
#include <string>
#include <vector>

#include "backend/resource_manager.h"
#include "platform/engine/game_object.h"
#include "platform/engine/ui/button.h"
#include "platform/engine/ui/image.h"
#include "platform/engine/ui/rect_transform.h"
#include "platform/engine/ui/text.h"
#include "platform/engine/ui/toggle.h"
#include "platform/engine/world.h"
#include "ui/debugging_options.h"
#include "ui/language_manager.h"
#include "ui/menu/avatar_selection_panel.h"
#include "ui/menu/avatar_tile_ui.h"
#include "ui/menu/panel_frame.h"
#include "ui/menu/room_selection_panel.h"
#include "ui/menu/room_tile_ui.h"
#include "ui/menu/settings_panel.h"
#include "ui/ui_factory.h"
#include "ui/ui_theme.h"

namespace Menu {

namespace {

using PanelFrame::Frame;

// Caps the tiles at the first five table kinds. It also divides the colour scale in RoomTile, so
// it has to stay above 1.
constexpr int MAX_ROOM_TILES = 5;
constexpr Engine::Vec2 ROOM_TILE{184, 216};
constexpr float AVATAR_TILE = 104;
// Sets both the width of the avatar window and the point where AvatarTile wraps to a new row, so
// the two stay in step.
constexpr int AVATARS_PER_ROW = 6;

SettingsPanel* BuildSettings(Engine::GameObject& menu) {
    const bool debug = DebuggingOptions::Enabled(menu.GetWorld());
    // The extra row makes space for the wipe button, which spans 278 to 330 from the top. It lifts
    // the height from 410 to 482 and so moves the top of the close button from 326 down to 398;
    // with two rows the two buttons would overlap.
    Frame frame = PanelFrame::Make(menu, "SettingsPanel", "Settings", debug ? 3 : 2);
    Engine::Toggle* eight = UiFactory::Toggle(*frame.window, "IncludeEightToggle", "Include eights");
    UiFactory::RectOf(eight->GetGameObject())
        .Place({0.5f, 0}, {0.5f, 0}, {0, PanelFrame::RowY(0) + 6}, {PanelFrame::FIELD_WIDTH - 80, 44});
    // Each language is named in itself, so that a player lost in a language finds their own.
    auto* languages = frame.window->AddComponent<LanguageManager>();
    // Pairs each label with the setter it calls, so that one loop can build and wire all the
    // buttons.
    const std::vector<std::pair<std::string, void (LanguageManager::*)()>> buttons{
        {"English", &LanguageManager::SetEnglish},
        {"Italiano", &LanguageManager::SetItalian},
        {"\u65e5\u672c\u8a9e", &LanguageManager::SetJapanese},
        {"\u4e2d\u6587", &LanguageManager::SetChinese}};
    const float gap = 10;
    // The 4 and the 3 stand for the entries of the list above and the gaps between them, so a new
    // language means changing both. Here (440 - 30) / 4 gives 102.5.
    const float width = (PanelFrame::FIELD_WIDTH - 3 * gap) / 4;
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        Engine::Button* button = UiFactory::Button(*frame.window, "Language" + std::to_string(i) + "Button",
                                                   buttons[i].first, {width, 50});
        // Positions are centres measured from the window's middle: -168.75, -56.25, 56.25 and
        // 168.75, which fills FIELD_WIDTH from edge to edge.
        UiFactory::RectOf(button->GetGameObject())
            .Place({0.5f, 0}, {0.5f, 0},
                   {-PanelFrame::FIELD_WIDTH / 2 + width / 2 + static_cast<float>(i) * (width + gap),
                    PanelFrame::RowY(1) + 6},
                   {width, 50});
        // The setter is copied into the handler because the list is local and gone by the time of
        // a click.
        button->onClick.AddListener([languages, set = buttons[i].second] { (languages->*set)(); });
    }
    Engine::Text* note = UiFactory::Label(*frame.window, "NoteTxt", "Kept on this device.", 19,
                                          UiTheme::BODY.WithAlpha(0.75f));
    UiFactory::RectOf(note->GetGameObject())
        .Place({0.5f, 0}, {0.5f, 0}, {0, PanelFrame::RowY(2) - 6}, {PanelFrame::FIELD_WIDTH, 30});
    if (debug) {
        Engine::Button* wipe =
            UiFactory::Button(*frame.window, "DeletePlayerPrefsButton", "Delete All Preferences", {320, 52});
        UiFactory::RectOf(wipe->GetGameObject())
            .Place({0.5f, 0}, {0.5f, 0}, {0, PanelFrame::RowY(2) + 30}, {320, 52});
        // The component sits on the button's own object, so it exists only when debugging is
        // enabled.
        auto* options = wipe->GetGameObject().AddComponent<DebuggingOptions>();
        wipe->onClick.AddListener([options] { options->DeletePlayerPrefs(); });
    }
    auto close = PanelFrame::ButtonRow(*frame.window, {"CloseButton"}, {"Close"});
    auto* panel = PanelFrame::Finish<SettingsPanel>(frame);
    panel->SetIncludeEightToggle(eight);
    close[0]->onClick.AddListener([panel] { panel->Exit(); });
    return panel;
}

// Builds one tile whose centre lies x from the window's middle. The index affects nothing but the
// colours; the id is what ties the tile to its table kind.
RoomTileUI* RoomTile(Engine::GameObject& parent, const std::string& roomId, int index, float x) {
    Engine::World& world = parent.GetWorld();
    Engine::GameObject* object = UiFactory::Element(world, &parent, "RoomTile_" + roomId);
    UiFactory::RectOf(*object).Place({0.5f, 0}, {0.5f, 0}, {x, 112}, ROOM_TILE);
    auto* face = object->AddComponent<Engine::Image>();
    face->gradient = true;
    // Deeper reds for the dearer tables.
    const float heat = static_cast<float>(index) / (MAX_ROOM_TILES - 1);
    // Heat runs from 0 to 1 in steps of a quarter. Index 0 gives the green (0.16, 0.36, 0.27) and
    // index 4 the red (0.56, 0.16, 0.15), whatever the number of tiles shown.
    face->topColor = Engine::Rgba{0.16f + 0.4f * heat, 0.36f - 0.2f * heat, 0.27f - 0.12f * heat, 1};
    face->bottomColor = Engine::Rgba{0.05f + 0.2f * heat, 0.14f - 0.08f * heat, 0.11f - 0.06f * heat, 1};
    face->cornerRadius = 18;
    face->borderWidth = 2;
    face->borderColor = UiTheme::RIM;
    face->shadowColor = UiTheme::SHADOW;
    auto* tile = object->AddComponent<RoomTileUI>();
    tile->SetTargetGraphic(face);
    tile->normalColor = Engine::Rgba{1, 1, 1, 1};
    // The name and chip labels start blank and go to the tile through SetParts below.
    Engine::Text* name =
        UiFactory::Label(*object, "NameTxt", "", 23, UiTheme::TITLE, Engine::TextAlign::Center, true);
    UiFactory::RectOf(name->GetGameObject()).Place({0.5f, 0}, {0.5f, 0}, {0, 24}, {ROOM_TILE.x - 16, 40});
    name->wrap = false;
    name->ellipsis = true;
    Engine::GameObject* coin = UiFactory::Element(world, object, "Coin");
    UiFactory::RectOf(*coin).Place({0.5f, 0}, {0.5f, 0}, {0, 78}, {64, 64});
    auto* coinImage = coin->AddComponent<Engine::Image>();
    coinImage->gradient = true;
    coinImage->topColor = UiTheme::BUTTON_TOP;
    coinImage->bottomColor = UiTheme::BUTTON_BOTTOM;
    // Half of the 64 side, which turns the square into a disc.
    coinImage->cornerRadius = 32;
    coinImage->borderWidth = 5;
    coinImage->borderColor = Engine::Rgba{0.96f, 0.94f, 0.88f, 1};
    coinImage->raycastTarget = false;
    Engine::Text* chips =
        UiFactory::Label(*object, "ChipsTxt", "", 24, UiTheme::BODY, Engine::TextAlign::Center, true);
    UiFactory::RectOf(chips->GetGameObject()).Place({0.5f, 1}, {0.5f, 1}, {0, -18}, {ROOM_TILE.x - 16, 36});
    chips->wrap = false;
    tile->SetParts(roomId, name, chips);
    return tile;
}

// Reads the table kinds once, while the panel is being built, so the set of tiles is fixed from
// then on.
RoomSelectionPanel* BuildRoomSelection(Engine::GameObject& menu) {
    const auto rooms = ResourceManager::RoomInfos();
    const int count = std::min(static_cast<int>(rooms.size()), MAX_ROOM_TILES);
    const float gap = 18;
    // Five tiles need 920 + 72 + 64 = 1056. Two need only 450 and none 46, so the floor of 560
    // keeps space for the title and the empty text.
    const float width = std::max(560.0f, count * ROOM_TILE.x + (count - 1) * gap + 64);
    Frame frame = PanelFrame::MakeSized(menu, "RoomSelectionPanel", "Choose a Table", {width, 460});
    std::vector<RoomTileUI*> tiles;
    const float total = count * ROOM_TILE.x + (count - 1) * gap;
    // The row is centred: two tiles make a total of 386, which puts their centres at -101 and 101.
    // With no table kinds the loop does not run and the list stays empty.
    for (int i = 0; i < count; ++i)
        tiles.push_back(RoomTile(*frame.window, rooms[static_cast<std::size_t>(i)].Id(), i,
                                 -total / 2 + ROOM_TILE.x / 2 + i * (ROOM_TILE.x + gap)));
    // Built whether or not there are tiles, and given to the panel together with them.
    Engine::Text* empty =
        UiFactory::Label(*frame.window, "EmptyTxt", "No tables are open right now. Please try again later.",
                         24, UiTheme::BODY);
    UiFactory::RectOf(empty->GetGameObject()).Place({0.5f, 0}, {0.5f, 0}, {0, 190}, {width - 80, 60});
    auto close = PanelFrame::ButtonRow(*frame.window, {"CloseButton"}, {"Close"});
    auto* panel = PanelFrame::Finish<RoomSelectionPanel>(frame);
    panel->SetParts(tiles, empty);
    close[0]->onClick.AddListener([panel] { panel->Exit(); });
    return panel;
}

// Makes one tile and places it by itself in the next free cell of the grid, so the caller passes
// no index and the order of calls is the order on screen.
AvatarTileUI* AvatarTile(Engine::GameObject& content) {
    Engine::World& world = content.GetWorld();
    // Tiles of an earlier opening are inactive until they go at the frame's end.
    const auto& children = content.Children();
    // Counted before the new object is added, so the first tile gets index 0. Counting inactive
    // children too would start a reopened grid below the old one.
    const int index = static_cast<int>(std::count_if(children.begin(), children.end(),
                                                     [](Engine::GameObject* c) { return c->ActiveSelf(); }));
    // Index 7 gives row 1 and column 1, which at a step of 120 lands at (120, 120) from the
    // content's corner.
    const int row = index / AVATARS_PER_ROW, column = index % AVATARS_PER_ROW;
    const float step = AVATAR_TILE + 16;
    Engine::GameObject* object = UiFactory::Element(world, &content, "AvatarTile");
    UiFactory::RectOf(*object).Place({0, 0}, {0, 0}, {column * step, row * step}, {AVATAR_TILE, AVATAR_TILE});
    auto* back = object->AddComponent<Engine::Image>();
    back->color = UiTheme::FIELD;
    back->cornerRadius = AVATAR_TILE / 2;
    auto* tile = object->AddComponent<AvatarTileUI>();
    tile->SetTargetGraphic(back);
    Engine::GameObject* effect = UiFactory::Element(world, object, "SelectedEffect");
    // Negative insets let the ring reach 6 beyond the tile on each side; its corner radius grows
    // by the same 6, from 52 to 58, to stay concentric.
    UiFactory::RectOf(*effect).Stretch(-6, -6, -6, -6);
    auto* ring = effect->AddComponent<Engine::Image>();
    ring->color = UiTheme::RIM;
    ring->cornerRadius = AVATAR_TILE / 2 + 6;
    ring->raycastTarget = false;
    Engine::GameObject* picture = UiFactory::Element(world, object, "Img");
    UiFactory::RectOf(*picture).Stretch(4, 4, 4, 4);
    auto* img = picture->AddComponent<Engine::Image>();
    img->preserveAspect = true;
    img->raycastTarget = false;
    tile->SetParts(img, effect);
    return tile;
}

AvatarSelectionPanel* BuildAvatarSelection(Engine::GameObject& menu) {
    // The last column needs no gap after it: 6 * 120 - 16 = 704, which makes the window 800 wide.
    const float width = AVATARS_PER_ROW * (AVATAR_TILE + 16) - 16;
    Frame frame =
        PanelFrame::MakeSized(menu, "AvatarSelectionPanel", "Choose Your Avatar", {width + 96, 470});
    Engine::GameObject* content = UiFactory::Element(menu.GetWorld(), frame.window, "Content");
    // Tall enough for two rows, or twelve avatars.
    UiFactory::RectOf(*content).Place({0.5f, 0}, {0.5f, 0}, {0, 108}, {width, 2 * (AVATAR_TILE + 16)});
    auto close = PanelFrame::ButtonRow(*frame.window, {"CloseButton"}, {"Close"});
    auto* panel = PanelFrame::Finish<AvatarSelectionPanel>(frame);
    // AvatarTile is passed as a function along with the parent for its tiles, so the content
    // starts empty.
    panel->SetParts(AvatarTile, content);
    close[0]->onClick.AddListener([panel] { panel->Exit(); });
    return panel;
}

}  // namespace

// Sets just these three entries of the list and leaves the others as they were.
void BuildMenuPanels(Engine::GameObject& menu, UIManager::Panels& panels) {
    panels.settingsPanel = BuildSettings(menu);
    panels.roomSelectionPanel = BuildRoomSelection(menu);
    panels.avatarSelectionPanel = BuildAvatarSelection(menu);
}

}  // namespace Menu
