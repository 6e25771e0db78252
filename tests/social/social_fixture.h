#pragma once
// Game clients with the messenger and the invitation manager, each a world of its own, over one
// in-process chat hub running the chat service's own logic and the real server's friends, or
// (the Http parameter) over the real server's /chat WebSocket.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "backend/user_status.h"
#include "platform/chat/in_process_chat_hub.h"
#include "social/i_invitation_receiver.h"
#include "tests/backend/backend_fixture.h"

namespace Chat {
class FrameChatClient;
class InProcessChatClient;
}  // namespace Chat
class MessengerManager;
class InvitationManager;

namespace Tavrin::Testing {

// Keeps what the invitation manager hands over, and answers when told to.
class RecordingReceiver : public IInvitationReceiver {
  public:
    Engine::Event<const Invitation&, bool>& InvitationReplied() override { return replied; }
    void OnReceiveInvitation(const Invitation& invitation) override { invitations.push_back(invitation); }
    void OnReceiveInvitationReply(const Invitation& invitation) override { replies.push_back(invitation); }

    Engine::Event<const Invitation&, bool> replied;
    std::vector<Invitation> invitations;
    std::vector<Invitation> replies;
};

struct SocialPlayer {
    TestClient* client = nullptr;
    std::string id;
    std::shared_ptr<Chat::FrameChatClient> chat;
    // Set with the in-process adapter only: it can break the connection as a crash would.
    Chat::InProcessChatClient* inProcessChat = nullptr;
    MessengerManager* messenger = nullptr;
    InvitationManager* invitations = nullptr;
    RecordingReceiver receiver;
    // (sender, text) of every GotMessage.
    std::vector<std::pair<std::string, std::string>> messages;
    Engine::Subscription gotMessage;
};

class SocialFixture : public BackendFixture {
  protected:
    void SetUp() override;
    void TearDown() override;

    // A logged-in guest whose messenger has not started yet.
    SocialPlayer& NewPlayer(const std::string& name, bool withChat = true);
    // Friends by player code, as two players would do it in the game.
    void MakeFriends(SocialPlayer& a, SocialPlayer& b);
    // Starts the messenger (a log-in, as after start-up) and waits until it is connected.
    void Start(SocialPlayer& player);
    // Ticks every world until the condition holds (false after 10 s).
    bool RunAll(const std::function<bool()>& condition);
    void SettleAll(int frames = 10);
    Game::UserStatus StatusSeenBy(SocialPlayer& watcher, const SocialPlayer& friendPlayer);

    std::shared_ptr<Chat::InProcessChatHub> _hub;
    std::vector<std::unique_ptr<SocialPlayer>> _players;
};

// Bob, a friend of Ann's and of Cid's (who are not friends of each other), all three connected.
class BobWithTwoFriendsFixture : public SocialFixture {
  protected:
    void SetUp() override;

    SocialPlayer* ann = nullptr;
    SocialPlayer* bob = nullptr;
    SocialPlayer* cid = nullptr;
};

}  // namespace Tavrin::Testing
