/*
 * Prepares the world so that a table can open, then picks a table kind and loads it.
 * SetUpTableEntry registers a callback that installs the pictures if needed, builds the view and,
 * for an online game, adds the social panels. The two Open functions pass their id through
 * TableKindToOpen, which answers with a known id or an empty string, and hand a known one to the
 * game manager. The known kinds come from the resource manager.
 */
#include "apps/tavrin/table_entry.h"

#include "backend/resource_manager.h"
#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/engine/world.h"
#include "sessions/game_manager.h"
#include "sessions/table_scene.h"
#include "social/chat_panel.h"
#include "social/invitation_panel.h"
#include "social/invitation_seat_panel.h"
#include "table_view/player_adapter.h"
#include "table_view/player_adapter_manager.h"
#include "table_view/table_pictures.h"
#include "table_view/table_view_scene.h"
#include "table_view/ui_manager.h"

namespace {

// The online table's chat, friends list and seat invite buttons, handed to its HUD; the seat
// buttons follow the pictures of the seat views.
void BuildOnlineSocialPanels(Engine::World& world) {
    auto* hud = Tavrin::UIManager::Instance(world);
    auto* views = Tavrin::PlayerAdapterManager::Instance(world);
    if (!hud || !views)
        return;
    std::vector<Engine::GameObject*> seatViews, pictures;
    for (Tavrin::PlayerAdapter* adapter : views->PlayerAdapters()) {
        Engine::GameObject* view = adapter ? &adapter->GetGameObject() : nullptr;
        // A missing adapter or photo adds a null instead of being skipped, so index i means the
        // same seat in both lists.
        seatViews.push_back(view);
        pictures.push_back(view ? view->FindChild("Photo") : nullptr);
    }
    // Built first, because the seat buttons' panel is given this same invitation panel.
    InvitationPanel* invitations = BuildInvitationPanel(world);
    hud->SetSocialPanels(
        {.chatPanel = BuildChatPanel(world),
         .invitationPanel = invitations,
         .invitationSeatPanel = BuildInvitationSeatPanel(world, seatViews, pictures, invitations)});
}

}  // namespace

void SetUpTableEntry(Engine::World& world, const TableEntryOptions& options) {
    Engine::World::Scope scope(world);
    if (!ResourceManager::Instance(world))
        world.CreateObject("ResourceManager")->AddComponent<ResourceManager>();
    Tavrin::TableViewScene::Options view;
    view.autoPlay = options.autoPlay;
    // The pictures are painted when a table first opens, not before the menu's first frame.
    const float scale = options.pictureScale;
    // The callback keeps its own copies of the view options and the scale, since it runs after
    // this call has returned and options may be gone.
    Tavrin::TableScene::Register(world, [view, scale](Engine::World& w) {
        // A scale of 0 skips the pictures; a later table finds them installed and does not install
        // them again.
        if (scale > 0 && !Tavrin::TablePictures::Of(w))
            Tavrin::TablePictures::Install(w, scale);
        Tavrin::TableViewScene::Decorate(w, view);
        if (Tavrin::GameManager::MultiPlayer(w))
            BuildOnlineSocialPanels(w);
    });
}

std::string TableKindToOpen(Engine::World& world, const std::string& id) {
    Engine::World::Scope scope(world);
    const auto rooms = ResourceManager::RoomInfos();
    if (id.empty()) {
        if (rooms.empty()) {
            world.GetLog().Write("There is no table kind to open");
            return "";
        }
        return rooms.front().Id();
    }
    if (!ResourceManager::GetRoomInfoById(id)) {
        std::string known;
        for (const auto& room : rooms)
            known += (known.empty() ? "" : ", ") + room.Id();
        world.GetLog().Write("No table kind \"" + id + "\" (known: " + known + ")");
        return "";
    }
    return id;
}

void OpenFirstSinglePlayerTable(Engine::World& world) {
    const std::string id = TableKindToOpen(world, "");
    if (!id.empty())
        Tavrin::GameManager::LoadTheGame(world, id);
}

void OpenOnlineTable(Engine::World& world, const std::string& roomInfoId) {
    const std::string id = TableKindToOpen(world, roomInfoId);
    // TableKindToOpen has already logged the reason.
    if (id.empty())
        return;
    Tavrin::LoadGameData data;
    data.MultiPlayer = true;
    data.RoomInfoId = id;
    Tavrin::GameManager::LoadTheGame(world, data);
}
