/*
 * Adds two pictures to the tour: the friends panel with friends and a pending request, and a
 * conversation opened from it. The first step puts accounts and friendships straight on the tour's
 * own server, logs the player out and in again, and then waits until the client has received them.
 * The ids of two sample friends are kept in the world and pass from step to step that way, so the
 * conversation step has to run after the friends step.
 */
#include <exception>
#include <string>

#include "apps/tavrin/tour_registry.h"
#include "backend/backend_manager.h"
#include "backend/user.h"
#include "platform/engine/game_object.h"
#include "platform/engine/world.h"
#include "services/accounts.h"
#include "services/friend_codes.h"
#include "services/server_services.h"
#include "services/session.h"
#include "social/conversation_panel.h"
#include "social/friends_panel.h"
#include "social/messenger_manager.h"
#include "social/private_messages.h"
#include "social/toast_panel.h"
#include "ui/menu/ui_manager.h"
#include "ui/shared_ui_manager.h"

namespace {

// Account ids of the friends whose status is reported later. Lena has no entry, because no status
// is sent for her. Both stay empty when there is no server or backend.
struct SamplePlayers {
    std::string available, playing;
};

// The name is part of the device id, so the same name asks for the same device on every call. The
// prefix alone has 19 characters, which keeps even a short name above the minimum: "Noor" gives
// 23.
std::string SampleAccount(Tavrin::Services::ServerServices& services, const std::string& name) {
    // Device ids are at least 16 characters.
    return services.GetAccounts().LoginWithDevice("tour-sample-device-" + name, name, "127.0.0.1").playerId;
}

// Three friends of the tour's player on its server (one available, one at a table, one away) and
// one player asking to be a friend. The tour has no chat service, so the statuses are told to the
// messenger as the service would.
SamplePlayers AddSampleFriends(TourContext& tour) {
    Engine::World& world = tour.World();
    BackendManager* backend = BackendManager::Instance(world);
    if (!tour.services || !backend)
        return {};
    auto& services = *tour.services;
    auto& codes = services.GetFriendCodes();
    // Read before the step logs the player out; the requests below are addressed to this code.
    const std::string me = backend->PlayerId();
    const std::string myCode = codes.CodeOf(me);
    SamplePlayers players;
    for (const char* name : {"Noor", "Teo", "Lena"}) {
        const std::string id = SampleAccount(services, name);
        if (std::string(name) == "Noor")
            players.available = id;
        else if (std::string(name) == "Teo")
            players.playing = id;
        // Each friendship takes both sides: the friend's session sends a request to the player's
        // code, then the player's session accepts it by the friend's id. If the request throws,
        // the answer is skipped and the loop goes on with the next name.
        try {
            codes.Request(Tavrin::Services::Session{id, ""}, myCode);
            codes.Answer(Tavrin::Services::Session{me, ""}, id, true);
        } catch (const std::exception&) {
            // Friends already, from an earlier run of these steps.
        }
    }
    // Ravi's request is left unanswered, so the panel has one to list; the step's ready check
    // waits for it.
    try {
        codes.Request(Tavrin::Services::Session{SampleAccount(services, "Ravi"), ""}, myCode);
    } catch (const std::exception&) {
    }
    // A messenger that exists already is kept. A new one starts without friends, and the ready
    // check waits until Teo can be found in it.
    if (!MessengerManager::Instance(world)) {
        Game::User user;
        user.SetId(me);
        user.SetName(backend->PlayerName());
        world.CreateObject("MessengerManager")->AddComponent<MessengerManager>()->Init(user, {});
    }
    if (!PrivateMessages::Instance(world))
        world.CreateObject("PrivateMessages")->AddComponent<PrivateMessages>();
    return players;
}

SamplePlayers& Samples(TourContext& tour) {
    return tour.World().GetOrCreate<SamplePlayers>();
}

FriendsPanel* TourFriendsPanel(TourContext& tour) {
    Menu::UIManager* menu = TourMenu(tour);
    return menu ? dynamic_cast<FriendsPanel*>(menu->FriendsPanel()) : nullptr;
}

}  // namespace

void AddFriendsTourSteps(TourRegistry& registry) {
    registry.Add({"FriendsPanel",
                  [](TourContext& tour) {
                      // Comes before the new log-in, so that the friends and the request are on
                      // the server when the client logs in.
                      Samples(tour) = AddSampleFriends(tour);
                      // A log-in brings the player's code, as after start-up.
                      if (BackendManager* backend = BackendManager::Instance(tour.World()))
                          backend->LogOut();
                      tour.LogInAsGuest("Sam Tourist");
                      tour.CloseAll();
                      // The toast of an earlier step would lie over the panel.
                      if (SharedUIManager* shared = SharedUIManager::Instance(tour.World()))
                          if (auto* toast = shared->GetGameObject().GetComponentInChildren<ToastPanel>(true);
                              toast && toast->Showing())
                              toast->Hide(false, nullptr);
                      ShowAtOnce(TourFriendsPanel(tour));
                  },
                  [](TourContext& tour) {
                      FriendsPanel* panel = TourFriendsPanel(tour);
                      MessengerManager* messenger = MessengerManager::Instance(tour.World());
                      const SamplePlayers& samples = Samples(tour);
                      if (!panel || !messenger || panel->Requests().empty() ||
                          !messenger->GetUserById(samples.playing))
                          return false;
                      // Reported only once the messenger knows Teo, and again on each check until
                      // the player's code has arrived.
                      messenger->OnStatusUpdate(samples.available,
                                                static_cast<int>(Game::UserStatus::Available), false, "");
                      messenger->OnStatusUpdate(samples.playing, static_cast<int>(Game::UserStatus::Playing),
                                                false, "");
                      return !messenger->PlayerCode().empty();
                  },
                  1.0});
    registry.Add({"ConversationPanel",
                  [](TourContext& tour) {
                      MessengerManager* messenger = MessengerManager::Instance(tour.World());
                      PrivateMessages* messages = PrivateMessages::Instance(tour.World());
                      FriendsPanel* panel = TourFriendsPanel(tour);
                      // Found by the id that the friends step stored; when the messenger does not
                      // know it, this step opens nothing.
                      const Game::User* noor =
                          messenger ? messenger->GetUserById(Samples(tour).available) : nullptr;
                      if (!messages || !panel || !noor)
                          return;
                      ShowAtOnce(panel);
                      using Line = PrivateMessages::Line;
                      // True marks the player's own lines, false those of Noor. They are added
                      // before the conversation opens, so it has its text from the start.
                      messages->Add(noor->Id(), Line{false, "Hi Sam! Are you up for a few rounds tonight?"});
                      messages->Add(noor->Id(), Line{true, "Sure, after dinner. The Gold table?"});
                      messages->Add(noor->Id(), Line{false, "Perfect. Bring your lucky chips!"});
                      messages->Add(noor->Id(), Line{true, "Always do. I will invite you when I sit down."});
                      panel->OpenConversation(*noor);
                  },
                  nullptr, 1.0});
}
