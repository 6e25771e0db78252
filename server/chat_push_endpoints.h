#pragma once
#include <cstdint>
#include <memory>

namespace Tavrin::Services {
class ChatService;
class PushTopic;
class PushMessages;
class ServerServices;
}  // namespace Tavrin::Services

namespace Tavrin::Server {

class FrameService;
class FrameServiceEndpoint;
class WebSocketEndpoint;

// The chat service at /chat and the push topic at /push, over one server's services: the chat
// service checks realtime tokens and looks friends up in the database; the push endpoint sends
// every message an operator stored (admin push, on this server or another on the same database).
// Owned by TavrinServer, which closes it before its transport stops.
class ChatPushEndpoints {
  public:
    explicit ChatPushEndpoints(Services::ServerServices& services);
    ~ChatPushEndpoints();

    WebSocketEndpoint& Chat();
    WebSocketEndpoint& Push();
    void CloseAll();

  private:
    void PollPushMessages();

    Services::ServerServices& _services;
    std::unique_ptr<Services::ChatService> _chat;
    std::unique_ptr<Services::PushTopic> _push;
    std::unique_ptr<Services::PushMessages> _pushMessages;
    std::unique_ptr<FrameService> _chatFrames;
    std::unique_ptr<FrameService> _pushFrames;
    std::int64_t _lastPushId = 0;
    int _ticks = 0;
    // Last: their threads stop before the services they call go.
    std::unique_ptr<FrameServiceEndpoint> _chatEndpoint;
    std::unique_ptr<FrameServiceEndpoint> _pushEndpoint;
};

}  // namespace Tavrin::Server
