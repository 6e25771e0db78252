#pragma once
// What a WebSocket endpoint needs of a socket-free realtime service (the chat service, the push
// topic): sessions that take frames in and give frames out. FrameServiceOf adapts any class with
// those members, so the services themselves need not know this interface.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "services/session_outbox.h"

namespace Tavrin::Server {

class FrameService {
  public:
    using SessionId = Services::SessionOutbox::SessionId;
    using Frame = Services::SessionOutbox::Frame;

    virtual ~FrameService() = default;
    virtual SessionId Open() = 0;
    virtual void Receive(SessionId session, std::string_view frame) = 0;
    virtual void Close(SessionId session) = 0;
    virtual void Tick() = 0;
    virtual std::vector<Frame> TakeOutgoing(SessionId session) = 0;
    virtual std::vector<SessionId> TakeReady() = 0;
    virtual bool Ended(SessionId session) const = 0;
};

template <class Core>
class FrameServiceOf : public FrameService {
  public:
    explicit FrameServiceOf(Core& core) : _core(core) {}
    SessionId Open() override { return _core.Open(); }
    void Receive(SessionId session, std::string_view frame) override { _core.Receive(session, frame); }
    void Close(SessionId session) override { _core.Close(session); }
    void Tick() override { _core.Tick(); }
    std::vector<Frame> TakeOutgoing(SessionId session) override { return _core.TakeOutgoing(session); }
    std::vector<SessionId> TakeReady() override { return _core.TakeReady(); }
    bool Ended(SessionId session) const override { return _core.Ended(session); }

  private:
    Core& _core;
};

}  // namespace Tavrin::Server
