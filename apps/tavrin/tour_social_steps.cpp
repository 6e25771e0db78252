#include <string>

#include "apps/tavrin/tour_registry.h"
#include "backend/resource_manager.h"
#include "backend/user.h"
#include "platform/engine/game_object.h"
#include "platform/engine/world.h"
#include "platform/localisation/text_source.h"
#include "social/chat_panel.h"
#include "social/invitation_notification_panel.h"
#include "social/messenger_manager.h"
#include "social/toast_panel.h"
#include "ui/shared_ui_manager.h"

namespace {

constexpr const char* SAMPLE_FRIEND = "tour-friend";

// The tour has no chat service: a messenger with one sample friend lets the pop-up name its
// inviter.
void AddSampleFriend(Engine::World& world) {
    if (MessengerManager::Instance(world))
        return;
    auto* messenger = world.CreateObject("MessengerManager")->AddComponent<MessengerManager>();
    Game::User me;
    me.SetId("tour-player");
    me.SetName("You");
    Game::User mira;
    mira.SetId(SAMPLE_FRIEND);
    mira.SetName("Mira");
    messenger->Init(me, {mira});
}

}  // namespace

void AddSocialTourSteps(TourRegistry& registry) {
    registry.Add({"InvitationNotificationPanel",
                  [](TourContext& tour) {
                      tour.CloseAll();
                      AddSampleFriend(tour.World());
                      const auto rooms = ResourceManager::RoomInfos();
                      Invitation invitation;
                      invitation.id = invitation.inviterId = SAMPLE_FRIEND;
                      invitation.roomId = "Room-1";
                      invitation.roomInfoId = rooms.empty() ? "" : rooms.front().Id();
                      invitation.friendId = "tour-player";
                      invitation.inviteIndex = 2;
                      if (auto* panel = SharedUIManager::InvitationNotificationPanel())
                          panel->OnReceiveInvitation(invitation);
                  },
                  [](TourContext&) {
                      auto* panel = SharedUIManager::InvitationNotificationPanel();
                      return panel && panel->CurrentShowState() == ShowState::Show;
                  }});
    registry.Add({"ToastPanel",
                  [](TourContext& tour) {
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
}
