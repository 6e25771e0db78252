#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace Tavrin::Services {

// The frames a frames-in, frames-out service (the room relay, chat, the push topic) has queued
// for its sessions until the transport takes them: each session's frames in order, and the
// sessions with frames waiting, each once. A frame is one immutable buffer shared by all its
// recipients. Owned by the service; one thread at a time.
class SessionOutbox {
  public:
    using SessionId = std::uint64_t;
    using Frame = std::shared_ptr<const std::string>;

    void Push(SessionId session, Frame frame);
    // The frames waiting for the session, oldest first; none wait after the call.
    std::vector<Frame> Take(SessionId session);
    // The sessions given frames since the last call, each once, in the order they were first given.
    std::vector<SessionId> TakeReady();
    // The session is gone: what waits for it is dropped.
    void Forget(SessionId session);
    // Hands each session given frames since the last call its frames, oldest first, as
    // visit(session, frames) (the visitor may move them out), and empties the outbox; its buffers
    // stay for the next frames. The visitor queues nothing here.
    template <class Visit>
    void Drain(Visit&& visit) {
        for (SessionId session : _ready) {
            auto found = _waiting.find(session);
            if (found == _waiting.end())
                continue;
            found->second.ready = false;
            visit(session, found->second.frames);
            found->second.frames.clear();
        }
        _ready.clear();
    }

  private:
    struct Waiting {
        std::vector<Frame> frames;
        bool ready = false;
    };
    std::unordered_map<SessionId, Waiting> _waiting;
    std::vector<SessionId> _ready;
};

}  // namespace Tavrin::Services
