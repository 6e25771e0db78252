/*
 * Builds the table's drawn objects in one pass, out of small helpers that place a rectangle and
 * dress it as a plate, label or picture. Each larger builder makes one region and hands its pieces
 * to a controlling component, mostly through a Parts struct. Sorting orders stack the layers: felt
 * -10, chip layer 5, HUD 10, action panel 12, game-over panel 20. The UIManager comes last,
 * because taking its parts already hides the state line and opens the menu. TablePictures may be
 * absent, and the builders then leave those pictures blank or out.
 */
#include "table_view/table_view_scene.h"

#include <string>
#include <vector>

#include "backend/resource_manager.h"
#include "platform/engine/audio.h"
#include "platform/engine/game_object.h"
#include "platform/engine/texture.h"
#include "platform/engine/ui/animator.h"
#include "platform/engine/ui/button.h"
#include "platform/engine/ui/canvas_group.h"
#include "platform/engine/ui/image.h"
#include "platform/engine/ui/rect_transform.h"
#include "platform/engine/ui/slider.h"
#include "platform/engine/ui/text.h"
#include "platform/engine/ui/toggle.h"
#include "platform/engine/world.h"
#include "platform/localisation/text_source.h"
#include "sessions/game_manager.h"
#include "table_view/art/felt_painter.h"
#include "table_view/art/table_layout.h"
#include "table_view/card.h"
#include "table_view/catch_tile_ui.h"
#include "table_view/coin_text.h"
#include "table_view/game_player_controller.h"
#include "table_view/multi_player/game_over_panel.h"
#include "table_view/multi_player/main_menu_panel.h"
#include "table_view/multi_player/multi_player_hud.h"
#include "table_view/player_adapter.h"
#include "table_view/player_adapter_manager.h"
#include "table_view/player_ui.h"
#include "table_view/single_player/game_over_panel.h"
#include "table_view/single_player/main_menu_panel.h"
#include "table_view/table_pictures.h"
#include "table_view/table_sounds.h"
#include "table_view/turn_indicator.h"
#include "table_view/ui_manager.h"
#include "ui/shared_ui_scene.h"
#include "ui/ui_factory.h"
#include "ui/ui_theme.h"

namespace Tavrin {

namespace {

using Art::TableLayout;
using Engine::Rgba;
using Engine::Vec2;

constexpr Rgba CREAM{0.96f, 0.94f, 0.88f, 1};
constexpr Rgba GOLD{1, 0.84f, 0.4f, 1};
// Both plate colours are slightly transparent, so the felt still shows through.
constexpr Rgba PLATE_TOP{0.09f, 0.09f, 0.11f, 0.86f};
constexpr Rgba PLATE_BOTTOM{0.03f, 0.03f, 0.04f, 0.9f};

// Places a child by its middle, measured from the parent's top left corner with y growing
// downwards. The coin plate, at {84, 30} with size {150, 40}, covers x 9 to 159 and y 10 to 50.
Engine::GameObject* At(Engine::GameObject& parent, const std::string& name, Vec2 centre, Vec2 size) {
    Engine::GameObject* object = parent.GetWorld().CreateObject(name, &parent);
    object->AddComponent<Engine::RectTransform>()->Place({0, 0}, {0.5f, 0.5f}, centre, size);
    return object;
}

// Shifts a layout point: a positive dx goes right and a positive dy goes down.
Vec2 V(Art::Point p, float dx = 0, float dy = 0) {
    return {p.x + dx, p.y + dy};
}

// Adds the dark gradient face shared by the plates and returns it, so that a caller can override
// single colours afterwards. The alpha argument goes into the face's tint only; the border and
// shadow carry their own alpha.
Engine::Image* Plate(Engine::GameObject& object, float radius, float alpha = 1) {
    auto* image = object.AddComponent<Engine::Image>();
    image->gradient = true;
    image->topColor = PLATE_TOP;
    image->bottomColor = PLATE_BOTTOM;
    image->color = Rgba{1, 1, 1, alpha};
    image->cornerRadius = radius;
    image->borderWidth = 1.2f;
    image->borderColor = GOLD.WithAlpha(0.55f);
    image->shadowColor = Rgba{0, 0, 0, 0.45f};
    image->shadowOffset = {0, 3};
    image->shadowSoftness = 8;
    // A plate must not catch the pointer, or it would cover the button or tile it decorates.
    image->raycastTarget = false;
    return image;
}

// Fills the parent except for 4 units at each side and the given top and bottom insets, which lets
// two lines share one plate. On the 50 high name plate, insets 3 and 25 leave 22 for the name, and
// 24 and 3 leave 23 for the line under it.
Engine::Text* Label(Engine::GameObject& parent, const std::string& name, float size, Rgba color, bool bold,
                    float top = 0, float bottom = 0) {
    Engine::Text* text = UiFactory::Label(parent, name, "", size, color, Engine::TextAlign::Center, bold);
    UiFactory::RectOf(text->GetGameObject()).Stretch(4, top, 4, bottom);
    text->wrap = false;
    // Names come from players: a long one is cut to its plate.
    text->ellipsis = true;
    text->shadowColor = Rgba{0, 0, 0, 0.7f};
    text->shadowOffset = {0, 1.5f};
    return text;
}

Engine::Image* Picture(Engine::GameObject& object, std::shared_ptr<Engine::Texture> texture) {
    auto* image = object.AddComponent<Engine::Image>();
    image->texture = std::move(texture);
    image->raycastTarget = false;
    // Without a texture the image would draw as a plain rectangle, so it is made invisible. The
    // test reads the member, because the parameter has already been moved from. Whoever sets a
    // texture later has to raise the alpha again.
    if (!image->texture)
        image->color.a = 0;
    return image;
}

// Where the toast and the chat bubble of a seat go: above the picture for the seats on the
// near side, below the name plate for the seats at the head of the table.
struct SeatExtras {
    // All four points are centres in the seat root's space, ready to be passed to At.
    Vec2 toast;
    Vec2 chat;
    Vec2 handResult;
    Vec2 betText;
};

// Derives the points from the seat's layout. For a head seat the name plate reaches 25 below its
// centre and the toast is 30 high, so a toast at 44 starts at 29 and ends at 59. The chat bubble
// at 96 is 44 high and starts at 74, so the three stay apart.
SeatExtras ExtrasOf(int seat) {
    const Art::SeatPlace& p = TableLayout::Seat(seat);
    SeatExtras e;
    const bool head = seat == 2 || seat == 3;
    // The near seat's cards lie just above its picture, with their result plate: its toast goes
    // to the right of the picture instead.
    e.toast = head ? V(p.nameplate, 0, 44) : seat == 0 ? V(p.avatar, 180, -36) : V(p.avatar, 0, -66);
    // Seat 0 has its toast on the right, so its bubble goes left. Seat 1 opens to the right and
    // seat 4 to the left, mirroring each other. Seats 2 and 3 use the place below the name plate.
    e.chat = seat == 0   ? V(p.avatar, -170, -10)
             : seat == 1 ? V(p.avatar, 150, 40)
             : seat == 4 ? V(p.avatar, -150, 40)
                         : V(p.nameplate, 0, 96);
    e.handResult = V(p.cards, 0, 74);
    e.betText = V(p.bet, 0, 34);
    return e;
}

// Children made later are drawn over earlier ones, so the order of the blocks matters: the result
// plate follows the cards it covers, and the banker marker follows the photo. The chip layer has
// to exist already, because the adapter is given a pointer to it.
PlayerAdapter* BuildSeat(Engine::World& world, int seat, Engine::GameObject* chipLayer) {
    TablePictures* pictures = TablePictures::Of(world);
    const Art::SeatPlace& place = TableLayout::Seat(seat);
    const SeatExtras extras = ExtrasOf(seat);

    Engine::GameObject* root = UiFactory::Element(world, nullptr, "Seat " + std::to_string(seat));
    // The seat starts switched off, and nothing in this function switches it on again.
    root->SetActive(false);
    // Pointer hits pass through the whole seat, including any child that would otherwise take
    // them.
    root->AddComponent<Engine::CanvasGroup>()->blocksRaycasts = false;

    // The bet pile and its amount.
    Engine::GameObject* targetChip =
        At(*root, "TargetChip", V(place.bet), {TablePictures::CHIP_SIZE, TablePictures::CHIP_SIZE});
    // Without pictures the object stays as a bare square, which still marks the place of the bet
    // for the adapter.
    if (pictures) {
        auto* pile = Picture(*targetChip, pictures->ChipStack(1, 3));
        pile->shadowColor = Rgba{0, 0, 0, 0.35f};
        pile->shadowSoftness = 6;
        pile->shadowOffset = {0, 3};
        // The stack is taller than one chip, so the height is asked for the same 3 that was passed
        // to ChipStack; change both together.
        UiFactory::RectOf(*targetChip).sizeDelta = {TablePictures::CHIP_SIZE, pictures->ChipStackHeight(3)};
    }
    Engine::GameObject* betPlate = At(*root, "BetPlate", extras.betText, {84, 24});
    Plate(*betPlate, 12, 0.9f);
    Engine::Text* betText = Label(*betPlate, "BetText", 15, GOLD, true);

    // The seat's own chip stack, where its pieces start and land.
    Engine::GameObject* chipPoint =
        At(*root, "ChipPoint", V(place.chips), {TablePictures::CHIP_SIZE, TablePictures::CHIP_SIZE * 1.4f});
    // Neighbouring seats get different stacks: seats 0, 2 and 4 pass 2 and seats 1 and 3 pass 4.
    if (pictures)
        Picture(*chipPoint, pictures->ChipStack(seat % 2 == 0 ? 2 : 4, 4));

    // Cards, in dealing order.
    std::vector<Card*> cards;
    // The index serves both as the position in the fan and as the place in the vector, so
    // parts.cards keeps the dealing order. The 5 passed to CardPosition has to match the loop's
    // limit.
    for (int i = 0; i < 5; ++i) {
        Engine::GameObject* object =
            At(*root, "Card " + std::to_string(i), V(TableLayout::CardPosition(seat, i, 5)),
               {TablePictures::CARD_WIDTH, TablePictures::CARD_HEIGHT});
        auto* image = Picture(*object, ResourceManager::CardDeckSprite());
        image->cornerRadius = 7;
        image->shadowColor = Rgba{0, 0, 0, 0.42f};
        image->shadowOffset = {2, 5};
        image->shadowSoftness = 9;
        cards.push_back(object->AddComponent<Card>());
    }
    Engine::GameObject* catchTarget = At(*root, "CatchTarget", V(place.catchTarget), {10, 10});

    // The hand's result over the cards.
    Engine::GameObject* resultPlate = At(*root, "HandResult", extras.handResult, {120, 30});
    auto* resultImage = Plate(*resultPlate, 15);
    resultImage->topColor = Rgba{0.55f, 0.07f, 0.1f, 0.95f};
    resultImage->bottomColor = Rgba{0.32f, 0.03f, 0.06f, 0.95f};
    resultImage->borderColor = GOLD;
    Engine::Text* handResult = Label(*resultPlate, "HandResultText", 17, CREAM, true);

    // The running total of the local player's open hand, where its result shows later.
    Engine::GameObject* totalPlate = At(*root, "HandTotal", extras.handResult, {110, 28});
    Plate(*totalPlate, 14, 0.9f);
    Engine::Text* handTotal = Label(*totalPlate, "HandTotalText", 16, CREAM, true);
    totalPlate->SetActive(false);

    // The picture with its turn ring.
    Engine::GameObject* ring = At(*root, "TurnIndicator", V(place.avatar), {100, 100});
    // Two images share the ring object: first a dark track 7 thick, then the moving ring 6 thick
    // drawn on top of it.
    auto* back = ring->AddComponent<Engine::Image>();
    back->type = Engine::Image::Type::Filled;
    back->fillMethod = Engine::FillMethod::Radial360;
    back->fillOrigin = 2;
    back->ringThickness = 7;
    back->color = Rgba{0, 0, 0, 0.55f};
    back->raycastTarget = false;
    auto* ringImage = ring->AddComponent<Engine::Image>();
    ringImage->type = Engine::Image::Type::Filled;
    ringImage->fillMethod = Engine::FillMethod::Radial360;
    ringImage->fillOrigin = 2;
    ringImage->fillClockwise = false;
    ringImage->ringThickness = 6;
    ringImage->raycastTarget = false;
    auto* indicator = ring->AddComponent<TurnIndicator>();
    // The ring has to be named explicitly. TurnIndicator would otherwise take the object's first
    // image, which is the dark track, and drain that instead.
    indicator->SetRing(ringImage);
    Engine::GameObject* photo =
        At(*root, "Photo", V(place.avatar), {TablePictures::AVATAR_SIZE, TablePictures::AVATAR_SIZE});
    auto* photoImage = Picture(*photo, nullptr);
    // Picture set the alpha to 0 because no texture was given. It is raised again here so that a
    // photo assigned later is visible.
    photoImage->color.a = 1;
    // A radius of half the side turns the square picture into a circle.
    photoImage->cornerRadius = TablePictures::AVATAR_SIZE / 2;
    photoImage->shadowColor = Rgba{0, 0, 0, 0.5f};
    photoImage->shadowOffset = {0, 4};
    photoImage->shadowSoftness = 10;

    Engine::GameObject* marker = At(*root, "BankerEffect", V(place.avatar, 36, 32),
                                    {TablePictures::MARKER_SIZE, TablePictures::MARKER_SIZE});
    // A missing marker picture hides only the image; the word below is an object of its own and
    // still shows.
    Picture(*marker, pictures ? pictures->BankerMarker() : nullptr);
    // The word is a text over the painted button, so that it shows in the player's language.
    Engine::Text* bankerWord = Label(*marker, "Label", 9, CREAM, true, 21, 12);
    bankerWord->text = "BANKER";
    // The word must appear whole: it may shrink down to size 5 but is not cut with an ellipsis as
    // names are.
    bankerWord->ellipsis = false;
    bankerWord->minFontSize = 5;
    bankerWord->shadowColor = Rgba{0, 0, 0, 0};

    // The name plate: the name, then the balance or one of the status lines.
    Engine::GameObject* plate = At(*root, "NamePlate", V(place.nameplate), {156, 50});
    Plate(*plate, 12);
    Engine::Text* name = Label(*plate, "Name", 16, CREAM, true, 3, 25);
    // A player's name is data, so it must not be looked up as a phrase to translate, even when it
    // happens to match one.
    name->localise = false;
    // Balance, status and round status have the same insets and so lie on the same strip. Only one
    // of them should have something to show at a time.
    Engine::Text* balance = Label(*plate, "Balance", 16, GOLD, true, 24, 3);
    Engine::Text* status = Label(*plate, "Status", 14, Rgba{0.75f, 0.78f, 0.74f, 1}, false, 24, 3);
    Engine::Text* roundStatus = Label(*plate, "RoundStatus", 16, CREAM, true, 24, 3);

    // The toast line.
    Engine::GameObject* toastPlate = At(*root, "Toast", extras.toast, {150, 30});
    // Alpha 0 clears the face, and the next two lines remove the border and shadow, so only the
    // toast's text is seen. The plate object remains as the frame that the label stretches in.
    auto* toastImage = Plate(*toastPlate, 15, 0);
    toastImage->borderWidth = 0;
    toastImage->shadowColor = Rgba{0, 0, 0, 0};
    Engine::Text* toast = Label(*toastPlate, "ToastText", 16, GOLD, true);

    // The chat bubble.
    Engine::GameObject* chat = At(*root, "ChatBubble", extras.chat, {200, 44});
    auto* bubble = chat->AddComponent<Engine::Image>();
    bubble->color = Rgba{0.98f, 0.97f, 0.93f, 0.97f};
    bubble->cornerRadius = 14;
    bubble->shadowColor = Rgba{0, 0, 0, 0.4f};
    bubble->shadowOffset = {0, 4};
    bubble->shadowSoftness = 10;
    bubble->raycastTarget = false;
    // Uses the factory's label directly, because the local Label turns wrapping off and cuts long
    // text, which would lose most of a longer message.
    Engine::Text* chatText = UiFactory::Label(*chat, "ChatText", "", 15, Rgba{0.12f, 0.1f, 0.08f, 1});
    UiFactory::RectOf(chatText->GetGameObject()).Stretch(12, 6, 12, 6);

    auto* adapter = root->AddComponent<PlayerAdapter>();
    PlayerAdapter::Parts parts;
    parts.cards = cards;
    parts.targetChip = targetChip;
    parts.catchTarget = catchTarget;
    parts.chipPoint = chipPoint;
    // Chip kinds run from 1 to 4 and then repeat: seat 0 gets 1, seat 3 gets 4 and seat 4 gets 1
    // again.
    parts.chip = pictures ? pictures->Chip(1 + seat % 4) : nullptr;
    parts.chipLayer = chipLayer;
    parts.deck = V(TableLayout::Deck());
    adapter->SetParts(std::move(parts));

    auto* ui = root->AddComponent<PlayerUI>();
    PlayerUI::Parts uiParts;
    uiParts.bankerEffect = marker;
    uiParts.playerNameText = name;
    uiParts.playerBalanceText = balance;
    uiParts.playerBetText = betText;
    uiParts.handResultTxt = handResult;
    uiParts.playerPhotoImg = photoImage;
    uiParts.turnIndicator = indicator;
    uiParts.playerStatusText = status;
    uiParts.playerRoundStatusText = roundStatus;
    uiParts.toastTxt = toast;
    uiParts.chatMessageGroup = chat;
    uiParts.chatMessageText = chatText;
    uiParts.sampleIcons = ResourceManager::Avatars();
    uiParts.betPlate = betPlate;
    uiParts.handResultPlate = resultPlate;
    uiParts.handTotalText = handTotal;
    uiParts.handTotalPlate = totalPlate;
    ui->SetParts(std::move(uiParts));
    // The ring is off until a turn begins. Switching it on runs TurnIndicator::OnEnable, which
    // puts the progress back to 0, so each turn starts from a full ring.
    ring->SetActive(false);
    return adapter;
}

Engine::Button* SmallButton(Engine::GameObject& parent, const std::string& name, const std::string& label,
                            Vec2 centre, Vec2 size) {
    // The factory makes the button, and Place then moves it to the same corner-based coordinates
    // that At uses.
    Engine::Button* button = UiFactory::Button(parent, name, label, size);
    UiFactory::RectOf(button->GetGameObject()).Place({0, 0}, {0.5f, 0.5f}, centre, size);
    return button;
}

// The button must have an Image on its own object, as the face is used without a test. The label
// is optional, and the true argument lets the search find it on an inactive child as well.
void Recolor(Engine::Button* button, Rgba top, Rgba bottom, Rgba text) {
    auto* face = button->GetGameObject().GetComponent<Engine::Image>();
    face->topColor = top;
    face->bottomColor = bottom;
    if (auto* label = button->GetGameObject().GetComponentInChildren<Engine::Text>(true))
        label->color = text;
}

// The panel is built hidden. UIManager::SetParts opens it in a single-player game; in a
// multi-player game it stays closed and the online menu is used in its place.
SinglePlayer::MainMenuPanel* BuildMenuPanel(Engine::World& world, Engine::GameObject& hud) {
    Engine::GameObject* object = UiFactory::Element(world, &hud, "SinglePlayerMainMenuPanel");
    object->SetActive(false);
    auto* panel = object->AddComponent<SinglePlayer::MainMenuPanel>();
    // The buttons are 120 wide, so Leave covers x 14 to 134 and Restart 144 to 264, with a gap of
    // 10 between them.
    Engine::Button* leave = SmallButton(*object, "LeaveButton", "Leave", {74, 686}, {120, 44});
    Engine::Button* restart = SmallButton(*object, "RestartButton", "Restart", {204, 686}, {120, 44});
    Recolor(leave, Rgba{0.2f, 0.22f, 0.24f, 1}, Rgba{0.08f, 0.09f, 0.1f, 1}, CREAM);
    Recolor(restart, Rgba{0.2f, 0.22f, 0.24f, 1}, Rgba{0.08f, 0.09f, 0.1f, 1}, CREAM);
    // The listeners hold a handle and test it on each click, so a click that arrives after the
    // panel is gone does nothing. A raw pointer would dangle there.
    Engine::Handle<SinglePlayer::MainMenuPanel> handle = Engine::HandleOf(panel);
    leave->onClick.AddListener([handle] {
        if (handle)
            handle->OnClickMenu();
    });
    restart->onClick.AddListener([handle] {
        if (handle)
            handle->OnClickRestart();
    });
    return panel;
}

// Order 20 puts the dimmed screen over the HUD and the action panel. The panel stays hidden until
// UIManager::Update finds that the game has ended for the local player.
SinglePlayer::GameOverPanel* BuildGameOverPanel(Engine::World& world) {
    Engine::GameObject* object = UiFactory::Element(world, nullptr, "SinglePlayerGameOverPanel");
    object->SetSortingOrder(20);
    object->SetActive(false);
    UiFactory::Dim(*object, UiTheme::DIM);
    Engine::Image* window = UiFactory::Window(*object, "Window", {520, 300});
    Engine::Text* title = UiFactory::Label(window->GetGameObject(), "Title", "Game Over", 40, UiTheme::TITLE,
                                           Engine::TextAlign::Center, true);
    UiFactory::RectOf(title->GetGameObject()).Place({0.5f, 0}, {0.5f, 0}, {0, 30}, {460, 56});
    Engine::Text* message =
        UiFactory::Label(window->GetGameObject(), "Message",
                         "The table is over. Your chips are kept for the next game.", 21, UiTheme::BODY);
    UiFactory::RectOf(message->GetGameObject()).Place({0.5f, 0}, {0.5f, 0}, {0, 100}, {440, 80});
    Engine::Button* exit = UiFactory::Button(window->GetGameObject(), "ExitButton", "Main Menu", {220, 60});
    // Anchored to the window's lower edge, where a negative y moves up: in a window 300 high the
    // button covers y 210 to 270. The message above it ends at 180.
    UiFactory::RectOf(exit->GetGameObject()).Place({0.5f, 1}, {0.5f, 1}, {0, -30}, {220, 60});
    auto* panel = object->AddComponent<SinglePlayer::GameOverPanel>();
    panel->anim = Engine::HandleOf(
        UiFactory::AddShowHideAnimation(*object, &UiFactory::RectOf(window->GetGameObject())));
    Engine::Handle<SinglePlayer::GameOverPanel> handle = Engine::HandleOf(panel);
    exit->onClick.AddListener([handle] {
        if (handle)
            handle->OnClickExit();
    });
    return panel;
}

void BuildTopBar(Engine::World& world, Engine::GameObject& hud) {
    // The player's chips.
    Engine::GameObject* coins = At(hud, "Coins", {84, 30}, {150, 40});
    Plate(*coins, 22);
    if (auto* pictures = TablePictures::Of(world)) {
        Engine::GameObject* icon = At(*coins, "CoinIcon", {20, 20}, {30, 30});
        Picture(*icon, pictures->Chip(5));
    }
    Engine::Text* coinText =
        UiFactory::Label(*coins, "CoinText", "", 20, GOLD, Engine::TextAlign::Center, true);
    // The icon ends at x 35, so the left inset of 40 keeps the amount clear of it.
    UiFactory::RectOf(coinText->GetGameObject()).Stretch(40, 0, 10, 0);
    coinText->GetGameObject().AddComponent<CoinText>();

    // The sound switch, kept in the player's preferences by the audio layer.
    Engine::Toggle* sound = UiFactory::Toggle(hud, "SoundToggle", "Sound");
    UiFactory::RectOf(sound->GetGameObject()).Place({0, 0}, {0.5f, 0.5f}, {1170, 30}, {160, 44});
    // The switch takes the saved state before the listener is added, so building the scene neither
    // writes the setting back nor plays a click.
    if (auto* audio = world.GetService<Engine::Audio>())
        sound->SetIsOn(audio->Enabled(), false);
    // The listener keeps a reference to the world, so the toggle must not outlive it. The setting
    // is changed before the click is played, and TableSounds::Play tests it: switching on is
    // heard, switching off is silent.
    sound->onValueChanged.AddListener([&world](bool on) {
        if (auto* audio = world.GetService<Engine::Audio>())
            audio->SetEnabled(on);
        TableSounds::Play(world, Sound::SoundEffect::Click, 0.8f);
    });
}

void BuildActionPanel(Engine::World& world, bool autoPlay) {
    Engine::GameObject* root = UiFactory::Element(world, nullptr, "ActionPanel");
    root->SetSortingOrder(12);
    // The controller sits on the root and not on the panel, so hiding the panel does not switch
    // the controller off with it.
    auto* controller = root->AddComponent<GamePlayerController>();
    Engine::GameObject* panel = UiFactory::Element(world, root, "Panel");

    // The catch tiles first, so that the buttons stay on top of them.
    std::vector<CatchTileUI*> tiles;
    // Makes one tile fewer than there are seats. Each is centred on the panel's corner for now and
    // needs a real position before it is shown.
    for (int i = 0; i < TableLayout::SEAT_COUNT - 1; ++i) {
        Engine::GameObject* tile = At(*panel, "CatchTile " + std::to_string(i), {0, 0}, {150, 120});
        auto* face = tile->AddComponent<Engine::Image>();
        face->color = Rgba{0.85f, 0.1f, 0.12f, 0.32f};
        face->cornerRadius = 14;
        face->borderWidth = 2.5f;
        face->borderColor = Rgba{1, 0.35f, 0.3f, 0.95f};
        auto* button = tile->AddComponent<Engine::Button>();
        // The button reacts through the tile's own face. The label plate in front takes no pointer
        // hits, since Plate turns them off.
        button->SetTargetGraphic(face);
        Engine::GameObject* labelPlate = At(*tile, "LabelPlate", {75, 100}, {96, 30});
        auto* plate = Plate(*labelPlate, 15);
        plate->topColor = Rgba{0.85f, 0.14f, 0.14f, 1};
        plate->bottomColor = Rgba{0.55f, 0.05f, 0.07f, 1};
        Engine::Text* label = Label(*labelPlate, "Label", 16, CREAM, true);
        label->text = "Catch";
        tiles.push_back(tile->AddComponent<CatchTileUI>());
    }

    // The action bar at the bottom right.
    Engine::GameObject* bar = At(*panel, "Bar", {1070, 666}, {400, 92});
    Plate(*bar, 20, 0.92f);
    // The slider group covers x 875 to 1085 and the Draw button 885 to 1035, so betting and
    // drawing must not be offered at the same moment.
    Engine::GameObject* group = At(*panel, "RiseSliderGroup", {980, 666}, {210, 80});
    Engine::Slider* slider = UiFactory::Slider(*group, "BetSlider", {190, 34});
    UiFactory::RectOf(slider->GetGameObject()).Place({0, 0}, {0.5f, 0.5f}, {105, 54}, {190, 34});
    // Bets are whole numbers of chips, so the handle moves in steps of one.
    slider->wholeNumbers = true;
    Engine::Text* betTxt = UiFactory::Label(*group, "BetTxt", "", 22, GOLD, Engine::TextAlign::Center, true);
    UiFactory::RectOf(betTxt->GetGameObject()).Place({0, 0}, {0.5f, 0.5f}, {105, 18}, {190, 30});
    betTxt->shadowColor = Rgba{0, 0, 0, 0.7f};
    // Each label names its key.
    auto keyed = [](const char* label, char key) {
        return std::string(label) + " (" + static_cast<char>(key - 'a' + 'A') + ")";
    };
    // Bet, Stand and Catch All occupy the same rectangle at {1180, 666}, so the controller may
    // show only one of them at a time.
    Engine::Button* bet =
        SmallButton(*panel, "BetButton", keyed("Bet", GamePlayerController::BET_KEY), {1180, 666}, {150, 62});
    Engine::Button* draw = SmallButton(*panel, "DrawButton", keyed("Draw", GamePlayerController::DRAW_KEY),
                                       {960, 666}, {150, 62});
    Engine::Button* stand = SmallButton(
        *panel, "StandButton", keyed("Stand", GamePlayerController::STAND_KEY), {1180, 666}, {150, 62});
    Recolor(stand, Rgba{0.95f, 0.42f, 0.36f, 1}, Rgba{0.7f, 0.14f, 0.12f, 1}, CREAM);
    Engine::Button* catchAll = SmallButton(*panel, "CatchAllButton", "Catch All", {1180, 666}, {150, 62});
    Recolor(catchAll, Rgba{0.95f, 0.42f, 0.36f, 1}, Rgba{0.7f, 0.14f, 0.12f, 1}, CREAM);

    // The hint sits above the bar, on the root: it outlives the panel's hiding.
    Engine::GameObject* hintPlate = At(*root, "Hint", {1090, 598}, {360, 32});
    Plate(*hintPlate, 16, 0.85f);
    Engine::Text* hint = Label(*hintPlate, "HintText", 17, GOLD, true);
    hintPlate->SetActive(false);

    GamePlayerController::Parts parts;
    parts.hintTxt = hint;
    parts.hintPlate = hintPlate;
    parts.panel = panel;
    parts.betSlider = slider;
    parts.betTxt = betTxt;
    parts.betButton = bet;
    parts.standButton = stand;
    parts.drawButton = draw;
    parts.catchAllBtn = catchAll;
    parts.riseSliderGroup = group;
    parts.catchTileUis = tiles;
    controller->SetParts(std::move(parts));
    controller->SetAutoPlay(autoPlay);
}

}  // namespace

void TableViewScene::Decorate(Engine::World& world, Options options) {
    BuildSharedUI(world);
    TablePictures* pictures = TablePictures::Of(world);

    Engine::GameObject* felt = UiFactory::Element(world, nullptr, "Felt");
    felt->SetSortingOrder(-10);
    // The imprint is translated before it is passed on, because it becomes part of the felt
    // picture and is not a text object that could change later.
    auto* feltImage =
        Picture(*felt, pictures ? pictures->Felt(Localisation::Localised(world, Art::FeltPainter::IMPRINT))
                                : nullptr);
    feltImage->raycastTarget = false;
    // The deck at the head of the table.
    for (int i = 0; i < 3; ++i) {
        // Each further card lies 1.5 left and 2 up from the one before: offsets {0, 0}, {-1.5, -2}
        // and {-3, -4}, which reads as a thick pack. Only the lowest card casts a shadow,
        // otherwise the shadows would add up.
        Engine::GameObject* card = At(*felt, "Deck", V(TableLayout::Deck(), -i * 1.5f, -i * 2.0f),
                                      {TablePictures::CARD_WIDTH, TablePictures::CARD_HEIGHT});
        auto* image = Picture(*card, ResourceManager::CardDeckSprite());
        image->cornerRadius = 7;
        image->shadowColor = Rgba{0, 0, 0, i == 0 ? 0.4f : 0.0f};
        image->shadowOffset = {0, 4};
        image->shadowSoftness = 8;
    }

    // Made before the seats because each of them stores it. Order 5 keeps its contents under the
    // HUD.
    Engine::GameObject* chipLayer = UiFactory::Element(world, nullptr, "ChipLayer");
    chipLayer->SetSortingOrder(5);

    // Filled in seat order, so an adapter's index in the vector is its seat number.
    std::vector<PlayerAdapter*> adapters;
    for (int seat = 0; seat < TableLayout::SEAT_COUNT; ++seat)
        adapters.push_back(BuildSeat(world, seat, chipLayer));
    world.CreateObject("PlayerAdapterManager")
        ->AddComponent<PlayerAdapterManager>()
        ->SetPlayerAdapters(adapters);

    Engine::GameObject* hud = UiFactory::Element(world, nullptr, "HUD");
    hud->SetSortingOrder(10);
    Engine::GameObject* line = At(*hud, "TableState", V(TableLayout::Centre()), {460, 52});
    auto* linePlate = Plate(*line, 26, 0.85f);
    linePlate->borderColor = GOLD.WithAlpha(0.8f);
    // The text is put on the plate's own object and not on a child. UIManager shows and hides the
    // object that holds the text, and in this way the plate disappears with it.
    auto* stateLine = line->AddComponent<Engine::Text>();
    stateLine->fontSize = 24;
    stateLine->bold = true;
    stateLine->color = GOLD;
    stateLine->alignment = Engine::TextAlign::Center;
    stateLine->wrap = false;
    stateLine->ellipsis = true;
    stateLine->shadowColor = Rgba{0, 0, 0, 0.7f};
    BuildTopBar(world, *hud);
    SinglePlayer::MainMenuPanel* menu = BuildMenuPanel(world, *hud);

    BuildActionPanel(world, options.autoPlay);
    SinglePlayer::GameOverPanel* gameOver = BuildGameOverPanel(world);

    auto* manager = world.CreateObject("UIManager")->AddComponent<UIManager>();
    UIManager::Parts parts;
    parts.toastTxt = stateLine;
    parts.singlePlayerGameOverPanel = gameOver;
    parts.singlePlayerMainMenuPanel = menu;
    // The online panels are built only for a multi-player game, and they need the HUD and the
    // finished seat adapters.
    if (GameManager::MultiPlayer(world)) {
        const auto online = MultiPlayer::MultiPlayerHud::Build(world, *hud, adapters);
        parts.multiPlayerMainMenuPanel = online.mainMenuPanel;
        parts.multiPlayerGameOverPanel = online.gameOverPanel;
        parts.connectingPanel = online.connectingPanel;
    }
    // Must stay after the panels are built: SetParts acts at once, hiding the state line and
    // opening the menu that fits the game.
    manager->SetParts(parts);
}

}  // namespace Tavrin
