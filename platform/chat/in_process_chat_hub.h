#pragma once
#include <functional>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "services/chat/chat_service.h"

namespace Chat {

// One chat service inside the process, shared by the InProcessChatClients of several worlds: it
// runs the service's own logic and hands each session's frames to that session's sink as soon
// as the service queues them. Owned (shared) by the tests or the program that makes the worlds;
// safe to call from the worlds' threads.
class InProcessChatHub {
  public:
    using SessionId = Tavrin::Services::ChatService::SessionId;
    using Sink = std::function<void(std::vector<std::string> frames, bool ended)>;

    InProcessChatHub(const Tavrin::Services::RealtimeTokens& tokens,
                     Tavrin::Services::ChatService::FriendsLookup friends,
                     Tavrin::Services::ChatConfig config);

    SessionId Open(Sink sink);
    void Send(SessionId session, const std::string& frame);
    // The connection is gone, as when a client crashes.
    void Close(SessionId session);
    // Lets the service end silent sessions (call it after moving its clock).
    void Tick();
    std::size_t OnlineCount();

  private:
    void Flush();

    std::mutex _mutex;
    Tavrin::Services::ChatService _service;
    std::unordered_map<SessionId, Sink> _sinks;
};

}  // namespace Chat
