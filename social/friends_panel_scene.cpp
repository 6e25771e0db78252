/*
 * Lays out the friends window in code and wires its controls to the panel component that runs it.
 * Small helpers build a row from the plate up: picture, text cells, buttons, then a tile component
 * that is handed those parts. BuildFriendsPanel gathers tiles, labels and fields in one Parts
 * value, finishes the frame to get the panel, hands the parts over and then adds the click
 * handlers. Positions in the window count from its top centre with y growing downwards; positions
 * in a row count from its left or right edge at mid-height.
 */
#include "social/friends_panel_scene.h"

#include <string>

#include "platform/engine/game_object.h"
#include "platform/engine/ui/button.h"
#include "platform/engine/ui/image.h"
#include "platform/engine/ui/input_field.h"
#include "platform/engine/ui/rect_transform.h"
#include "platform/engine/ui/text.h"
#include "platform/engine/world.h"
#include "social/avatar_image.h"
#include "social/conversation_panel.h"
#include "social/friend_request_tile_ui.h"
#include "social/friend_tile_ui.h"
#include "social/friends_panel.h"
#include "social/player_code_label.h"
#include "ui/menu/main_menu_panel.h"
#include "ui/menu/panel_frame.h"
#include "ui/menu/ui_manager.h"
#include "ui/ui_factory.h"
#include "ui/ui_theme.h"

namespace {

using Menu::PanelFrame::WindowLabel;

constexpr float WIDTH = 1080;
constexpr float HEIGHT = 670;
// The friends on the left, the code and the requests on the right.
constexpr float LIST_X = -230;
// Centred on -230, the list runs from -520 to 60, inside a window that reaches from -540 to 540.
constexpr float LIST_WIDTH = 580;
constexpr float SIDE_X = 300;
// Centred on 300, this column runs from 100 to 500, which leaves 40 between it and the list.
// Widening either column means moving its centre too.
constexpr float SIDE_WIDTH = 400;
constexpr float ROWS_TOP = 100;
// The step from one row's top to the next. The plate is 6 shorter, so friend row 2 starts at 100 +
// 2 * 60 = 220, is 54 high and ends 6 above row 3.
constexpr float ROW_HEIGHT = 60;
// Starts 6 below the "Requests" caption, which takes the space from 246 to 280.
constexpr float REQUESTS_TOP = 286;
constexpr float REQUEST_HEIGHT = 56;
constexpr float STATUS_Y = 548;

// The plate shared by friend and request rows. The index only picks the shade here; the caller has
// already worked it into the name and y.
Engine::GameObject* Row(Engine::GameObject& window, const std::string& name, float x, float y,
                        Engine::Vec2 size, int index) {
    Engine::GameObject* row = UiFactory::Element(window.GetWorld(), &window, name);
    UiFactory::RectOf(*row).Place({0.5f, 0}, {0.5f, 0}, {x, y}, size);
    auto* plate = row->AddComponent<Engine::Image>();
    // Even rows get the stronger tint and odd rows the weaker, so neighbouring rows can be told
    // apart.
    plate->color = index % 2 ? UiTheme::TRACK.WithAlpha(0.06f) : UiTheme::TRACK.WithAlpha(0.12f);
    plate->cornerRadius = 12;
    // The plate is decoration and must not take the pointer from what lies around it.
    plate->raycastTarget = false;
    return row;
}

// Puts the picture and the component that fills it on one object. The image has to exist first,
// because SetImage is given it.
AvatarImage* Avatar(Engine::GameObject& row, float x, float size) {
    Engine::GameObject* object = UiFactory::Element(row.GetWorld(), &row, "Img");
    UiFactory::RectOf(*object).Place({0, 0.5f}, {0, 0.5f}, {x, 0}, {size, size});
    auto* image = object->AddComponent<Engine::Image>();
    image->preserveAspect = true;
    image->raycastTarget = false;
    auto* avatar = object->AddComponent<AvatarImage>();
    avatar->SetImage(image);
    return avatar;
}

// A left-aligned text that starts empty, its x counted from the row's left edge. It stays on one
// line, since a second would not fit the row's height.
Engine::Text* Cell(Engine::GameObject& row, const std::string& name, float x, float width, float size,
                   Engine::Rgba color, bool bold) {
    Engine::Text* text = UiFactory::Label(row, name, "", size, color, Engine::TextAlign::Left, bold);
    UiFactory::RectOf(text->GetGameObject()).Place({0, 0.5f}, {0, 0.5f}, {x, 0}, {width, 40});
    text->wrap = false;
    text->minFontSize = 13;
    return text;
}

// Here the distance counts inwards from the row's right edge, hence the minus sign: 8 leaves a gap
// of 8 between button and edge.
Engine::Button* RowButton(Engine::GameObject& row, const std::string& name, const std::string& label,
                          float right, Engine::Vec2 size) {
    Engine::Button* button = UiFactory::Button(row, name, label, size);
    UiFactory::RectOf(button->GetGameObject()).Place({1, 0.5f}, {1, 0.5f}, {-right, 0}, size);
    if (auto* text = button->GetGameObject().GetComponentInChildren<Engine::Text>())
        text->fontSize = 19;
    return button;
}

// From the left, in a width of 580: picture 8 to 52, name 64 to 314, status 320 to 430, button 442
// to 572. Changing one width means checking its neighbours.
FriendTileUI* FriendRow(Engine::GameObject& window, int index) {
    Engine::GameObject* row = Row(window, "FriendRow" + std::to_string(index), LIST_X,
                                  ROWS_TOP + index * ROW_HEIGHT, {LIST_WIDTH, ROW_HEIGHT - 6}, index);
    AvatarImage* avatar = Avatar(*row, 8, 44);
    Engine::Text* name = Cell(*row, "NameTxt", 64, 250, 22, UiTheme::BODY, true);
    // A name is the player's own text, so it must not be looked up as a phrase to translate.
    name->localise = false;
    name->ellipsis = true;
    Engine::Text* status = Cell(*row, "StatusTxt", 320, 110, 19, UiTheme::BODY, false);
    Engine::Button* message = RowButton(*row, "MessageButton", "Message", 8, {130, 42});
    auto* tile = row->AddComponent<FriendTileUI>();
    tile->SetParts(name, status, avatar, message);
    // Rows start hidden, as there is no friend to show in them yet.
    row->SetActive(false);
    return tile;
}

// The same scheme in a width of 400: picture 6 to 44, name 52 to 172, accept 178 to 282, decline
// 290 to 394.
FriendRequestTileUI* RequestRow(Engine::GameObject& window, int index) {
    Engine::GameObject* row =
        Row(window, "RequestRow" + std::to_string(index), SIDE_X, REQUESTS_TOP + index * REQUEST_HEIGHT,
            {SIDE_WIDTH, REQUEST_HEIGHT - 6}, index);
    AvatarImage* avatar = Avatar(*row, 6, 38);
    Engine::Text* name = Cell(*row, "NameTxt", 52, 120, 20, UiTheme::BODY, true);
    name->localise = false;
    name->ellipsis = true;
    Engine::Button* decline = RowButton(*row, "DeclineButton", "Decline", 6, {104, 38});
    // 118 is the decline button's margin of 6 plus its width of 104 plus a gap of 8.
    Engine::Button* accept = RowButton(*row, "AcceptButton", "Accept", 118, {104, 38});
    auto* tile = row->AddComponent<FriendRequestTileUI>();
    tile->SetParts(name, avatar, accept, decline);
    row->SetActive(false);
    return tile;
}

}  // namespace

// The row counts come from FriendsPanel's constants, so the panel always gets as many tiles as it
// has places, in order from top to bottom.
FriendsPanel* BuildFriendsPanel(Engine::GameObject& parent) {
    Menu::PanelFrame::Frame frame =
        Menu::PanelFrame::MakeSized(parent, "FriendsPanel", "Friends", {WIDTH, HEIGHT});
    Engine::GameObject& w = *frame.window;
    FriendsPanel::Parts parts;
    for (int i = 0; i < FriendsPanel::ROWS_PER_PAGE; ++i)
        parts.friendRows.push_back(FriendRow(w, i));
    parts.noFriendsTxt = WindowLabel(w, "NoFriendsTxt", "No friends yet. Give them your code, or add theirs.",
                                     22, {LIST_X, 240}, {LIST_WIDTH - 40, 80});
    // The pager follows the last friend row, so a larger ROWS_PER_PAGE pushes it down, towards the
    // status line at 548.
    const float pagerY = ROWS_TOP + FriendsPanel::ROWS_PER_PAGE * ROW_HEIGHT + 4;
    parts.pager = UiFactory::Element(w.GetWorld(), &w, "Pager");
    UiFactory::RectOf(*parts.pager).Place({0.5f, 0}, {0.5f, 0}, {LIST_X, pagerY}, {360, 40});
    parts.pageTxt = UiFactory::Label(*parts.pager, "PageTxt", "", 20, UiTheme::BODY);
    parts.pageTxt->localise = false;
    Engine::Button* previous = UiFactory::Button(*parts.pager, "PreviousButton", "<", {64, 40});
    UiFactory::RectOf(previous->GetGameObject()).Place({0, 0.5f}, {0, 0.5f}, {0, 0}, {64, 40});
    Engine::Button* next = UiFactory::Button(*parts.pager, "NextButton", ">", {64, 40});
    UiFactory::RectOf(next->GetGameObject()).Place({1, 0.5f}, {1, 0.5f}, {0, 0}, {64, 40});
    parts.pager->SetActive(false);

    parts.codeTxt = WindowLabel(w, "CodeTxt", "", 26, {SIDE_X, 100}, {SIDE_WIDTH, 40});
    parts.codeTxt->color = UiTheme::TITLE;
    parts.codeTxt->bold = true;
    parts.codeTxt->minFontSize = 16;
    WindowLabel(w, "AddCaption", "Add a friend by their code", 20, {SIDE_X, 146}, {SIDE_WIDTH, 28});
    parts.codeField = UiFactory::InputField(w, "CodeField", "Friend's code", {264, 52}, false);
    // The field covers 100 to 364 and the Add button 380 to 500, so together they fill the side
    // column exactly.
    UiFactory::RectOf(parts.codeField->GetGameObject())
        .Place({0.5f, 0}, {0.5f, 0}, {SIDE_X - 68, 180}, {264, 52});
    Engine::Button* add = UiFactory::Button(w, "AddButton", "Add", {120, 52});
    UiFactory::RectOf(add->GetGameObject()).Place({0.5f, 0}, {0.5f, 0}, {SIDE_X + 140, 180}, {120, 52});
    Engine::Text* requests =
        WindowLabel(w, "RequestsCaption", "Requests", 24, {SIDE_X, 246}, {SIDE_WIDTH, 34});
    requests->color = UiTheme::TITLE;
    requests->bold = true;
    for (int i = 0; i < FriendsPanel::REQUESTS_SHOWN; ++i)
        parts.requestRows.push_back(RequestRow(w, i));
    parts.noRequestsTxt =
        WindowLabel(w, "NoRequestsTxt", "No requests waiting", 20, {SIDE_X, 300}, {SIDE_WIDTH, 30});
    parts.moreRequestsTxt =
        WindowLabel(w, "MoreRequestsTxt", "", 18,
                    {SIDE_X, REQUESTS_TOP + FriendsPanel::REQUESTS_SHOWN * REQUEST_HEIGHT}, {SIDE_WIDTH, 26});
    parts.statusTxt = WindowLabel(w, "StatusTxt", "", 21, {0, STATUS_Y}, {WIDTH - 80, 32});
    parts.statusTxt->minFontSize = 14;

    auto buttons = Menu::PanelFrame::ButtonRow(w, {"CloseButton"}, {"Close"});
    auto* panel = Menu::PanelFrame::Finish<FriendsPanel>(frame);
    // Over the friends panel, which it is opened from.
    parts.conversation = BuildConversationPanel(parent);
    // Comes after the conversation panel is built, so that the set handed over is complete.
    panel->SetParts(parts);
    // The handlers keep the bare panel pointer, so the panel has to live as long as these buttons
    // can be clicked.
    add->onClick.AddListener([panel] { panel->OnClickAdd(); });
    previous->onClick.AddListener([panel] { panel->TurnPage(-1); });
    next->onClick.AddListener([panel] { panel->TurnPage(1); });
    buttons[0]->onClick.AddListener([panel] { panel->Exit(); });
    return panel;
}

// Call it once per menu: every call builds another panel. Without a main menu panel it does
// nothing, and without a "ProfileGroup" it leaves out the code label but still adds the friends
// panel.
void AddFriendsToHomeScreen(Menu::UIManager& manager) {
    Menu::MainMenuPanel* home = manager.MainMenuPanel();
    if (!home)
        return;
    Engine::GameObject& menu = home->GetGameObject();
    if (Engine::GameObject* profile = menu.FindChild("ProfileGroup")) {
        Engine::Text* code = UiFactory::Label(*profile, "PlayerCodeTxt", "", 19, UiTheme::TITLE,
                                              Engine::TextAlign::Left, true);
        // Under the card's link button, clear of the title art.
        UiFactory::RectOf(code->GetGameObject()).Place({0, 1}, {0, 0}, {6, 62}, {240, 30});
        code->wrap = false;
        code->minFontSize = 14;
        code->shadowColor = Engine::Rgba{0, 0, 0, 0.5f};
        code->GetGameObject().AddComponent<PlayerCodeLabel>()->SetText(code);
    }
    manager.SetFriendsPanel(BuildFriendsPanel(menu));
}
