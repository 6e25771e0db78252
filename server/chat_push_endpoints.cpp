/*
 * Wires the chat service and the push topic to their WebSocket endpoints, each through a
 * FrameServiceOf adapter. Push messages come from the database: the constructor publishes the
 * latest one if it is recent enough, and from then on the push endpoint's tick polls for newer
 * ones, with _lastPushId marking how far reading has got. Services, adapters and endpoints are
 * built in that order because each holds a reference to the one before.
 */
#include "server/chat_push_endpoints.h"

#include <chrono>
#include <iostream>

#include "server/frame_service.h"
#include "server/frame_service_endpoint.h"
#include "services/chat/chat_service.h"
#include "services/friends.h"
#include "services/push/push_messages.h"
#include "services/push/push_topic.h"
#include "services/secure_random.h"
#include "services/server_services.h"

namespace Tavrin::Server {

namespace {

// A steady clock does not jump when the system time is set, but it suits intervals only; the age
// of a stored message is measured with push.now instead.
std::int64_t SteadyMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

}  // namespace

ChatPushEndpoints::ChatPushEndpoints(Services::ServerServices& services) : _services(services) {
    Services::ChatConfig chat;
    chat.nowMs = SteadyMs;
    auto& friends = services.GetFriends();
    _chat = std::make_unique<Services::ChatService>(
        services.GetRealtimeTokens(),
        [&friends](const std::string& playerId) {
            std::vector<std::string> ids;
            try {
                for (const auto& item : friends.List(Services::Session{playerId, ""}))
                    ids.push_back(item.playerId);
            } catch (const std::exception& error) {
                // No friends for now beats a dead chat service; the next registration reads again.
                std::cerr << "chat: the friends of " << playerId << " could not be read: " << error.what()
                          << "\n";
            }
            return ids;
        },
        chat);

    Services::PushConfig push;
    push.now = services.Config().now;
    push.nowMs = SteadyMs;
    push.newToken = [] { return Services::SecureRandom::Token(20); };
    // Devices send nothing after subscribing: the transport's pings find the dead ones.
    push.idleMs = std::int64_t{1} << 50;
    _push = std::make_unique<Services::PushTopic>(push);
    _pushMessages = std::make_unique<Services::PushMessages>(services.GetStorage());
    // A message sent before this server started still waits for the devices of its day.
    if (auto latest = _pushMessages->Latest()) {
        // Noted even when the message is too old to publish, so that polling starts after it and
        // does not replay old ones.
        _lastPushId = latest->id;
        if (push.now() - latest->sentAt < push.keepSeconds)
            _push->Publish(*latest);
    }

    _chatFrames = std::make_unique<FrameServiceOf<Services::ChatService>>(*_chat);
    _pushFrames = std::make_unique<FrameServiceOf<Services::PushTopic>>(*_push);
    FrameEndpointOptions chatOptions;
    chatOptions.maxMessageBytes = 2 * chat.maxFrameBytes;
    _chatEndpoint = std::make_unique<FrameServiceEndpoint>(*_chatFrames, chatOptions);
    FrameEndpointOptions pushOptions;
    pushOptions.maxMessageBytes = 2 * push.maxFrameBytes;
    // The callback uses this object's members, so _lastPushId must be settled before the endpoint
    // exists.
    pushOptions.onTick = [this] { PollPushMessages(); };
    _pushEndpoint = std::make_unique<FrameServiceEndpoint>(*_pushFrames, pushOptions);
}

ChatPushEndpoints::~ChatPushEndpoints() {
    // Doing this explicitly keeps the order right even if the members are rearranged.
    _chatEndpoint.reset();
    _pushEndpoint.reset();
}

WebSocketEndpoint& ChatPushEndpoints::Chat() {
    return *_chatEndpoint;
}

WebSocketEndpoint& ChatPushEndpoints::Push() {
    return *_pushEndpoint;
}

void ChatPushEndpoints::CloseAll() {
    _chatEndpoint->CloseAll();
    _pushEndpoint->CloseAll();
}

// Ticks 1, 3 and 5 return at once; 2, 4 and 6 read the database.
void ChatPushEndpoints::PollPushMessages() {
    // Every other tick: once a second is soon enough for a notification.
    if (++_ticks % 2)
        return;
    try {
        for (const auto& message : _pushMessages->After(_lastPushId)) {
            _push->Publish(message);
            // Advanced per message, so if publishing fails midway, the next poll resumes with the
            // message that failed.
            _lastPushId = message.id;
        }
    } catch (const std::exception& error) {
        std::cerr << "push: new messages could not be read: " << error.what() << "\n";
    }
}

}  // namespace Tavrin::Server
