/*
 * Pictures what other players bring to the screen: an invitation, a toast, the chat, and the seat
 * buttons and friends list of an online table. As no chat service runs here, the code stands in
 * for it, filling a messenger with sample friends and handing an invitation directly to its panel.
 * The last two steps belong together: one opens an online table and the next clicks a seat on it,
 * so their order must be kept.
 */
#include <string>
#include <vector>

#include "apps/tavrin/table_entry.h"
#include "apps/tavrin/tour_registry.h"
#include "backend/backend_manager.h"
#include "backend/resource_manager.h"
#include "backend/user.h"
#include "platform/engine/game_object.h"
#include "platform/engine/world.h"
#include "platform/localisation/text_source.h"
#include "social/chat_panel.h"
#include "social/invitation_notification_panel.h"
#include "social/invitation_panel.h"
#include "social/invitation_seat_panel.h"
#include "social/invitation_tile_ui.h"
#include "social/messenger_manager.h"
#include "social/seat_tile_ui.h"
#include "social/toast_panel.h"
#include "table_view/ui_manager.h"
#include "ui/shared_ui_manager.h"

namespace {

// Serves as Mira's id in the messenger and as the inviter's id in the invitation. The two must
// match for the pop-up to find her name.
constexpr const char* SAMPLE_FRIEND = "tour-friend";

// The tour has no chat service: a messenger with sample friends, one in each status (the first
// lets the pop-up name its inviter), fills the pop-up and the table's friends list.
void AddSampleFriends(Engine::World& world) {
    // An existing messenger keeps the friends it has, so a second call adds nothing, and the
    // sample friends appear only if no other step made a messenger first.
    if (MessengerManager::Instance(world))
        return;
    auto* messenger = world.CreateObject("MessengerManager")->AddComponent<MessengerManager>();
    Game::User me;
    me.SetId("tour-player");
    me.SetName("You");
    struct Sample {
        const char* id;
        const char* name;
        Game::UserStatus status;
        const char* avatar;
    };
    // Mira and Ash are both available, so the four friends cover three statuses.
    const Sample samples[] = {{SAMPLE_FRIEND, "Mira", Game::UserStatus::Available, "local/3"},
                              {"tour-theo", "Theo", Game::UserStatus::Playing, "local/5"},
                              {"tour-lena", "Lena", Game::UserStatus::Offline, "local/7"},
                              {"tour-ash", "Ash", Game::UserStatus::Available, "local/1"}};
    std::vector<Game::User> friends;
    for (const Sample& sample : samples) {
        Game::User user;
        user.SetId(sample.id);
        user.SetName(sample.name);
        user.SetAvatarUrl(sample.avatar);
        friends.push_back(user);
    }
    // The friends go in before the statuses, because each update names its user only by id.
    messenger->Init(me, friends);
    // As the chat service would report them.
    for (const Sample& sample : samples)
        messenger->OnStatusUpdate(sample.id, static_cast<int>(sample.status), false, "");
}

// Null until a table's view manager exists and holds a panel of this type; the ready check takes
// null as not ready yet.
InvitationSeatPanel* SeatPanelOf(Engine::World& world) {
    auto* hud = Tavrin::UIManager::Instance(world);
    return hud ? dynamic_cast<InvitationSeatPanel*>(hud->InvitationSeatPanel()) : nullptr;
}

InvitationPanel* FriendListOf(Engine::World& world) {
    auto* hud = Tavrin::UIManager::Instance(world);
    return hud ? dynamic_cast<InvitationPanel*>(hud->InvitationPanel()) : nullptr;
}

}  // namespace

void AddSocialTourSteps(TourRegistry& registry) {
    registry.Add({"InvitationNotificationPanel",
                  [](TourContext& tour) {
                      tour.CloseAll();
                      AddSampleFriends(tour.World());
                      const auto rooms = ResourceManager::RoomInfos();
                      Invitation invitation;
                      invitation.id = invitation.inviterId = SAMPLE_FRIEND;
                      invitation.roomId = "Room-1";
                      // Without rooms the id is left empty, since the front of an empty list must
                      // not be read.
                      invitation.roomInfoId = rooms.empty() ? "" : rooms.front().Id();
                      // The same id that AddSampleFriends gives the player.
                      invitation.friendId = "tour-player";
                      invitation.inviteIndex = 2;
                      // Goes in through the panel's receiving method, as an arriving invitation
                      // would; the ready check then waits for the panel to be fully shown.
                      if (auto* panel = SharedUIManager::InvitationNotificationPanel())
                          panel->OnReceiveInvitation(invitation);
                  },
                  [](TourContext&) {
                      auto* panel = SharedUIManager::InvitationNotificationPanel();
                      return panel && panel->CurrentShowState() == ShowState::Show;
                  }});
    registry.Add({"ToastPanel",
                  [](TourContext& tour) {
                      // Turns down the invitation of the step before, which would otherwise still
                      // be in the picture.
                      if (auto* panel = SharedUIManager::InvitationNotificationPanel();
                          panel && panel->Showing())
                          panel->Reject();
                      if (auto* shared = SharedUIManager::Instance(tour.World()))
                          BuildToastPanel(*shared)->ShowToast(
                              // As an operator writes it for players of the tour's language.
                              Localisation::Localised(tour.World(), "Chips"),
                              Localisation::Localised(tour.World(), "Your daily bonus is waiting"));
                  },
                  nullptr});
    registry.Add({"ChatPanel",
                  [](TourContext& tour) {
                      tour.CloseAll();
                      // Shown over the menu here; at an online table the menu's chat button opens it.
                      BuildChatPanel(tour.World())->Show(false, nullptr);
                  },
                  nullptr});
    registry.Add({"InvitationSeatPanel",
                  [](TourContext& tour) {
                      tour.CloseAll();
                      // The toast of the step before would cover the player's own seat.
                      if (auto* shared = SharedUIManager::Instance(tour.World()))
                          if (ToastPanel* toast = BuildToastPanel(*shared); toast->Showing())
                              toast->Hide(false, nullptr);
                      // Needed before the table opens, so that its friends list has someone to
                      // show. It does nothing if the invitation step has already made the
                      // messenger.
                      AddSampleFriends(tour.World());
                      auto* backend = BackendManager::Instance(tour.World());
                      // A player who is logged in keeps the account. Otherwise the guest log-in
                      // waits for its answer, so the id is there before the table is opened.
                      if (backend && backend->PlayerId().empty())
                          tour.LogInAsGuest("Sam Tourist");
                      OpenOnlineTable(tour.World());
                  },
                  [](TourContext& tour) {
                      auto* seats = SeatPanelOf(tour.World());
                      return seats && seats->CurrentShowState() == ShowState::Show;
                  },
                  1.0});
    registry.Add({"InvitationPanel",
                  [](TourContext& tour) {
                      // Clicks the third seat, at index 2, which needs a list of at least three.
                      // The click is what opens the friends list that the ready check looks for.
                      if (auto* seats = SeatPanelOf(tour.World()); seats && seats->Seats().size() > 2)
                          if (SeatTileUI* tile = seats->Seats()[2].Get())
                              tile->OnPointerClick();
                  },
                  [](TourContext& tour) {
                      auto* list = FriendListOf(tour.World());
                      if (!list || list->CurrentShowState() != ShowState::Show)
                          return false;
                      // One picture still loading holds the step back. Empty tile slots are
                      // skipped, and a list without tiles counts as ready.
                      for (const auto& tile : list->Tiles())
                          if (tile && !tile->PictureLoaded())
                              return false;
                      return true;
                  }});
}
