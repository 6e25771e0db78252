/*
 * Runs one push topic over JSON frames. Receive admits each frame and acts on its "op", and every
 * answer goes through Push into an outbox that the transport drains. A session exists from Open to
 * Close; End can mark it ended in between, and from then on nothing is queued for it. Publish and
 * a first subscribe both hand out the kept message through Deliver, which records the device token
 * so that a later subscribe with that token does not get it again. Timeouts and expiry happen in
 * Tick alone, so the owner has to keep calling it.
 */
#include "services/push/push_topic.h"

#include "services/push/push_protocol.h"
#include "services/rooms/relay_frame.h"

namespace Tavrin::Services {

using nlohmann::json;
using namespace RelayFrame;

// An ended session stays in the map until Close erases it. `token` is empty until a subscribe
// succeeds.
struct PushTopic::Session {
    Session(SessionId id, MessageRateLimiter limiter, std::int64_t now)
        : id(id), limiter(limiter), lastSeenMs(now) {}
    SessionId id = 0;
    bool ended = false;
    bool subscribed = false;
    std::string token;
    MessageRateLimiter limiter;
    std::int64_t lastSeenMs = 0;
};

namespace {

// Tokens the service issues are hexadecimal; anything else a device offers is replaced.
bool PlausibleToken(const std::string& token) {
    // Upper-case hex digits fail too, so a device that offers them is given a new token by
    // OnSubscribe.
    if (token.size() < 16 || token.size() > 128)
        return false;
    for (char c : token)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f')))
            return false;
    return true;
}

}  // namespace

PushTopic::PushTopic(PushConfig config) : _config(std::move(config)) {}

PushTopic::~PushTopic() = default;

PushTopic::SessionId PushTopic::Open() {
    const SessionId id = _nextSession++;
    // One clock reading starts both the rate limiter and the idle time.
    const std::int64_t now = _config.nowMs();
    _sessions.emplace(id,
                      std::make_unique<Session>(
                          id, MessageRateLimiter(_config.messagesPerSecond, _config.messageBurst, now), now));
    return id;
}

PushTopic::Session* PushTopic::FindSession(SessionId id) {
    auto found = _sessions.find(id);
    return found == _sessions.end() ? nullptr : found->second.get();
}

void PushTopic::Receive(SessionId id, std::string_view frame) {
    Session* session = FindSession(id);
    if (!session || session->ended)
        return;
    // A frame that is refused below still counts as a sign of life for Tick.
    session->lastSeenMs = _config.nowMs();
    Admission admitted = Admit(frame, _config.maxFrameBytes, session->limiter, _config.nowMs());
    if (!admitted.message)
        return admitted.ends ? End(*session, admitted.code, admitted.text)
                             : Error(*session, admitted.code, admitted.text);
    const json& message = *admitted.message;
    // Admit lets through only objects with a string "op", so this lookup cannot miss. The
    // reference points into `admitted`, which must outlive it.
    const std::string& op = message["op"].get_ref<const std::string&>();
    if (op == "ping")
        return Push(*session, json{{"ev", "pong"}});
    if (op == "subscribe")
        return OnSubscribe(*session, message);
    // The cut keeps a huge "op" from being echoed whole. If it splits a UTF-8 character, Serialise
    // replaces the broken bytes.
    Error(*session, "UnknownOperation", "Unknown operation " + op.substr(0, MAX_TEXT));
}

void PushTopic::OnSubscribe(Session& session, const json& message) {
    auto topic = Text(message, "topic");
    auto token = Text(message, "token");
    if (!topic || !token)
        return Error(session, "BadMessage", "subscribe needs a topic and a token");
    if (*topic != PushProtocol::TOPIC_ALL)
        return Error(session, "UnknownTopic", "The only topic is " + std::string(PushProtocol::TOPIC_ALL));
    // A repeated subscribe is confirmed again, but its token is ignored and nothing is
    // redelivered.
    if (session.subscribed)
        return Push(session, json{{"ev", "subscribed"}, {"topic", *topic}});
    session.token = PlausibleToken(*token) ? *token : _config.newToken();
    session.subscribed = true;
    Push(session, json{{"ev", "token"}, {"token", session.token}});
    Push(session, json{{"ev", "subscribed"}, {"topic", *topic}});
    // A device that received the message and reconnects with the same token is skipped here; one
    // that was just given a new token gets the message.
    if (_kept && !_delivered.contains(session.token))
        Deliver(session, _keptFrame);
}

void PushTopic::Publish(const PushMessage& message) {
    _kept = message;
    // Must come before the deliveries below, which fill the set again for the new message.
    _delivered.clear();
    _keptFrame = Serialise(
        json{{"ev", "message"},
             {"topic", PushProtocol::TOPIC_ALL},
             {"id", message.id},
             {"notification",
              {{"title", message.title}, {"body", message.body}, {"channelId", message.channelId}}}});
    for (auto& [id, session] : _sessions)
        if (session->subscribed && !session->ended)
            Deliver(*session, _keptFrame);
}

void PushTopic::Deliver(Session& session, const Frame& frame) {
    _delivered.insert(session.token);
    Push(session, frame);
}

void PushTopic::Tick() {
    const std::int64_t nowMs = _config.nowMs();
    // End only sets a flag and erases nothing, so the loop's iterators stay valid.
    for (auto& [id, session] : _sessions)
        if (!session->ended && nowMs - session->lastSeenMs > _config.idleMs)
            End(*session, "TimedOut", "No message for " + std::to_string(_config.idleMs / 1000) + " s");
    // Age is measured on `now`, the clock of `sentAt`, not on the millisecond clock used for
    // idling. The delivery records concern this one message, so they go with it.
    if (_kept && _config.now() - _kept->sentAt >= _config.keepSeconds) {
        _kept.reset();
        _keptFrame.reset();
        _delivered.clear();
    }
}

void PushTopic::Close(SessionId id) {
    _sessions.erase(id);
    _outbox.Forget(id);
}

std::size_t PushTopic::SubscriberCount() const {
    std::size_t count = 0;
    for (const auto& [id, session] : _sessions)
        count += session->subscribed && !session->ended;
    return count;
}

void PushTopic::End(Session& session, const char* reason, const std::string& text) {
    if (session.ended)
        return;
    // Queued before the flag is set, because Push drops frames for an ended session.
    Push(session, json{{"ev", "disconnected"}, {"reason", reason}, {"message", text}});
    session.ended = true;
}

bool PushTopic::Ended(SessionId id) const {
    auto found = _sessions.find(id);
    // An unknown or already closed id counts as ended.
    return found == _sessions.end() || found->second->ended;
}

void PushTopic::Push(Session& session, Frame frame) {
    if (!session.ended)
        _outbox.Push(session.id, std::move(frame));
}

void PushTopic::Push(Session& session, const json& event) {
    Push(session, Serialise(event));
}

void PushTopic::Error(Session& session, const std::string& code, const std::string& text) {
    Push(session, json{{"ev", "error"}, {"error", code}, {"errorMessage", text}});
}

}  // namespace Tavrin::Services
