#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include <nlohmann/json.hpp>

#include "services/push/push_config.h"
#include "services/push/push_message.h"
#include "services/rooms/message_rate_limiter.h"
#include "services/session_outbox.h"

namespace Tavrin::Services {

// The topic every device subscribes to, as frames in and frames out (push_protocol.h): devices
// subscribe with their push token, Publish sends a message to every subscribed device and keeps
// it a day for the devices that subscribe later, each of which receives it once. Opens no socket
// and keeps no process-wide state; one thread at a time may call it. Owned by the transport (or
// the in-process push hub).
class PushTopic {
  public:
    using SessionId = SessionOutbox::SessionId;
    using Frame = SessionOutbox::Frame;

    explicit PushTopic(PushConfig config);
    ~PushTopic();

    SessionId Open();
    void Receive(SessionId session, std::string_view frame);
    void Close(SessionId session);
    // Ends silent sessions and lets a day-old message go.
    void Tick();
    void Publish(const PushMessage& message);

    std::vector<Frame> TakeOutgoing(SessionId session) { return _outbox.Take(session); }
    std::vector<SessionId> TakeReady() { return _outbox.TakeReady(); }
    bool Ended(SessionId session) const;

    std::size_t SubscriberCount() const;
    const std::optional<PushMessage>& Kept() const { return _kept; }

  private:
    struct Session;

    void OnSubscribe(Session& session, const nlohmann::json& message);
    void Deliver(Session& session, const Frame& frame);
    void End(Session& session, const char* reason, const std::string& text);
    Session* FindSession(SessionId id);
    void Push(Session& session, Frame frame);
    void Push(Session& session, const nlohmann::json& event);
    void Error(Session& session, const std::string& code, const std::string& text);

    PushConfig _config;
    SessionId _nextSession = 1;
    std::unordered_map<SessionId, std::unique_ptr<Session>> _sessions;
    SessionOutbox _outbox;
    std::optional<PushMessage> _kept;
    Frame _keptFrame;
    // The devices that have the kept message already.
    std::unordered_set<std::string> _delivered;
};

}  // namespace Tavrin::Services
