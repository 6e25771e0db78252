#pragma once
#include "platform/net/in_process_frame_hub.h"
#include "services/chat/chat_service.h"

namespace Chat {

// One chat service inside the process, shared by the InProcessChatClients of several worlds.
class InProcessChatHub : public InProcessFrameHub<Tavrin::Services::ChatService> {
  public:
    InProcessChatHub(const Tavrin::Services::RealtimeTokens& tokens,
                     Tavrin::Services::ChatService::FriendsLookup friends,
                     Tavrin::Services::ChatConfig config)
        : InProcessFrameHub(tokens, std::move(friends), std::move(config)) {}

    std::size_t OnlineCount() {
        return With([](const Tavrin::Services::ChatService& service) { return service.OnlineCount(); });
    }
};

}  // namespace Chat
