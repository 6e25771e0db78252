/*
 * Builds the online table's extra HUD parts in code and returns the panels the caller needs. The
 * menu and the reconnecting line hang under the given HUD object, the game over panel is created
 * without a parent, and the connecting panel is borrowed from the shared UI. Each seat view also
 * gets a photo loader and a dropped mark. Everything is wired here, so the panels themselves only
 * contain click handlers.
 */
#include "table_view/multi_player/multi_player_hud.h"

#include "platform/engine/game_object.h"
#include "platform/engine/ui/animator.h"
#include "platform/engine/ui/button.h"
#include "platform/engine/ui/image.h"
#include "platform/engine/ui/rect_transform.h"
#include "platform/engine/ui/text.h"
#include "platform/engine/world.h"
#include "table_view/connection_handler.h"
#include "table_view/dropped_seat_mark.h"
#include "table_view/multi_player/game_over_panel.h"
#include "table_view/multi_player/main_menu_panel.h"
#include "table_view/player_adapter.h"
#include "table_view/seat_photo_loader.h"
#include "ui/progress_panel.h"
#include "ui/shared_ui_manager.h"
#include "ui/ui_factory.h"
#include "ui/ui_theme.h"

namespace Tavrin::MultiPlayer {

namespace {

constexpr Engine::Rgba CREAM{0.96f, 0.94f, 0.88f, 1};
constexpr Engine::Rgba GOLD{1, 0.84f, 0.4f, 1};

// The position is the button's centre, so neighbours need centres more than 120 apart. Leave at 74
// spans 14 to 134 and Chat at 204 spans 144 to 264, a gap of 10.
Engine::Button* MenuButton(Engine::GameObject& parent, const char* name, const char* label,
                           Engine::Vec2 centre) {
    const Engine::Vec2 size{120, 44};
    Engine::Button* button = UiFactory::Button(parent, name, label, size);
    UiFactory::RectOf(button->GetGameObject()).Place({0, 0}, {0.5f, 0.5f}, centre, size);
    return button;
}

MainMenuPanel* BuildMenu(Engine::World& world, Engine::GameObject& hud) {
    Engine::GameObject* object = UiFactory::Element(world, &hud, "MultiPlayerMainMenuPanel");
    // Deactivated before the component is added, so the menu stays hidden until something shows
    // it.
    object->SetActive(false);
    auto* panel = object->AddComponent<MainMenuPanel>();
    Engine::Button* leave = MenuButton(*object, "LeaveButton", "Leave", {74, 686});
    Engine::Button* chat = MenuButton(*object, "ChatButton", "Chat", {204, 686});
    // The listeners hold a handle and test it, so a click that arrives after the panel is
    // destroyed does nothing.
    Engine::Handle<MainMenuPanel> handle = Engine::HandleOf(panel);
    leave->onClick.AddListener([handle] {
        if (handle)
            handle->OnClickMenu();
    });
    chat->onClick.AddListener([handle] {
        if (handle)
            handle->OnClickChat();
    });
    return panel;
}

GameOverPanel* BuildGameOver(Engine::World& world) {
    Engine::GameObject* object = UiFactory::Element(world, nullptr, "MultiPlayerGameOverPanel");
    // With no parent to order it, the panel carries its own sorting order. This decides how it
    // layers against other roots.
    object->SetSortingOrder(20);
    object->SetActive(false);
    UiFactory::Dim(*object, UiTheme::DIM);
    Engine::Image* window = UiFactory::Window(*object, "Window", {520, 300});
    Engine::Text* title = UiFactory::Label(window->GetGameObject(), "Title", "Game Over", 40, UiTheme::TITLE,
                                           Engine::TextAlign::Center, true);
    // Offsets are taken from the window's edges: the title covers 30 to 86, the message 100 to
    // 180, and the button, 30 from the far edge of the 300 high window, 210 to 270. Growing one of
    // them means moving the others.
    UiFactory::RectOf(title->GetGameObject()).Place({0.5f, 0}, {0.5f, 0}, {0, 30}, {460, 56});
    Engine::Text* message = UiFactory::Label(window->GetGameObject(), "Message",
                                             "You have no chips left for this table.", 21, UiTheme::BODY);
    UiFactory::RectOf(message->GetGameObject()).Place({0.5f, 0}, {0.5f, 0}, {0, 100}, {440, 80});
    Engine::Button* exit = UiFactory::Button(window->GetGameObject(), "ExitButton", "Main Menu", {220, 60});
    UiFactory::RectOf(exit->GetGameObject()).Place({0.5f, 1}, {0.5f, 1}, {0, -30}, {220, 60});
    auto* panel = object->AddComponent<GameOverPanel>();
    // The show and hide animation is added to the whole object but is given the window's
    // rectangle, and the panel keeps only a handle to it.
    panel->anim = Engine::HandleOf(
        UiFactory::AddShowHideAnimation(*object, &UiFactory::RectOf(window->GetGameObject())));
    Engine::Handle<GameOverPanel> handle = Engine::HandleOf(panel);
    exit->onClick.AddListener([handle] {
        if (handle)
            handle->OnClickExit();
    });
    return panel;
}

}  // namespace

MultiPlayerHud::Made MultiPlayerHud::Build(Engine::World& world, Engine::GameObject& hud,
                                           const std::vector<PlayerAdapter*>& seats) {
    Made made;
    made.mainMenuPanel = BuildMenu(world, hud);
    made.gameOverPanel = BuildGameOver(world);
    // Not created here: the panel belongs to the shared UI, so this HUD must not destroy it.
    made.connectingPanel = SharedUIManager::ProgressPanel();

    // The text is a child of its own line object, and the handler switches only the text. SetParts
    // below hides it at once, so it does not flash up while the table is built.
    Engine::GameObject* line = UiFactory::Element(world, &hud, "ReconnectingLine");
    Engine::Text* reconnecting = UiFactory::Label(*line, "Text", ConnectionHandler::RECONNECTING, 22, GOLD,
                                                  Engine::TextAlign::Center, true);
    UiFactory::RectOf(reconnecting->GetGameObject()).Place({0.5f, 0}, {0.5f, 0}, {0, 70}, {360, 36});
    // The handler gets an object of its own outside the HUD, so hiding HUD parts does not disable
    // it and end its subscription.
    world.CreateObject("ConnectionHandler")
        ->AddComponent<ConnectionHandler>()
        ->SetParts(made.connectingPanel, reconnecting);

    for (auto* seat : seats) {
        // Empty entries in the seat list are allowed and get nothing.
        if (!seat)
            continue;
        Engine::GameObject& view = seat->GetGameObject();
        view.AddComponent<SeatPhotoLoader>();
        Engine::Text* mark = UiFactory::Label(view, "DroppedMark", DroppedSeatMark::TEXT, 18, CREAM,
                                              Engine::TextAlign::Center, true);
        // Zero insets on all sides make the mark cover the whole seat view, so its centred text
        // sits in the middle at any view size.
        UiFactory::RectOf(mark->GetGameObject()).Stretch(0, 0, 0, 0);
        // Added to the view itself because the mark looks for the PlayerAdapter on its own object;
        // SetMark also hides the text until the seat drops.
        view.AddComponent<DroppedSeatMark>()->SetMark(mark);
    }
    return made;
}

}  // namespace Tavrin::MultiPlayer
