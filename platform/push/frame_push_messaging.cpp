/*
 * Translates between push calls and JSON frames, leaving the carrying to a derived transport.
 * Subscribe opens the link and sends one subscribe frame; incoming frames enter through Receive,
 * which parses them on the caller's thread and posts the listener's call to the main queue. The
 * _linked flag, used on the main thread, says whether a subscription is wanted, and decides if a
 * lost link is still news.
 */
#include "platform/push/frame_push_messaging.h"

#include <nlohmann/json.hpp>

#include "platform/net/main_queue_link.h"
#include "platform/push/push_listener.h"

namespace Push {

using nlohmann::json;

FramePushMessaging::FramePushMessaging(Engine::MainQueue& queue) : _queue(MainQueueLink::Make(queue)) {}

FramePushMessaging::~FramePushMessaging() {
    _queue->Cut();
}

void FramePushMessaging::CheckDependencies(std::function<void(bool available)> done) {
    // Nothing to install on a desktop: the service is our own server.
    _queue->Post([done = std::move(done)] { done(true); });
}

void FramePushMessaging::Subscribe(const std::string& topic, const std::string& token) {
    // Subscribing again replaces the earlier subscription: the old link is closed before the new
    // one opens, and the frame is sent only after that.
    if (_linked)
        CloseLink();
    _linked = true;
    OpenLink();
    Transmit(json{{"op", "subscribe"}, {"topic", topic}, {"token", token}}.dump());
}

void FramePushMessaging::Unsubscribe() {
    if (!_linked)
        return;
    // Cleared before closing, so a loss report still waiting in the queue finds the flag false and
    // the listener is not told of an ending the game asked for.
    _linked = false;
    CloseLink();
}

void FramePushMessaging::Receive(const std::string& frame) {
    // With exceptions turned off, malformed text gives a discarded value, which is not an object,
    // so the next check drops it.
    json event = json::parse(frame, nullptr, false);
    if (!event.is_object() || !event.contains("ev") || !event["ev"].is_string())
        return;
    const std::string ev = event["ev"];
    // Posted tasks hold this weakly and test it before touching a member, since the object may be
    // gone when they run.
    std::weak_ptr<bool> alive = _alive;
    if (ev == "token" && event.contains("token") && event["token"].is_string()) {
        _queue->Post([this, alive, token = event["token"].get<std::string>()] {
            if (alive.lock() && _listener)
                _listener->OnTokenReceived(token);
        });
    } else if (ev == "message" && event.contains("notification") && event["notification"].is_object()) {
        const json& part = event["notification"];
        // A missing or non-text field becomes an empty string and the message is still delivered:
        // a title "Hi" with a numeric body arrives with an empty body.
        auto text = [&](const char* key) {
            auto found = part.find(key);
            return found != part.end() && found->is_string() ? found->get<std::string>() : std::string();
        };
        PushNotification notification{text("title"), text("body"), text("channelId")};
        _queue->Post([this, alive, notification] {
            if (alive.lock() && _listener)
                _listener->OnMessageReceived(notification);
        });
    } else if (ev == "disconnected") {
        LinkClosed(event.value("reason", std::string("ended by the service")));
    }
}

void FramePushMessaging::LinkClosed(const std::string& reason) {
    std::weak_ptr<bool> alive = _alive;
    _queue->Post([this, alive, reason] {
        if (!alive.lock() || !_linked)
            return;
        // One loss can be reported twice, by a "disconnected" frame and then by the transport. The
        // first task clears the flag and the second returns above, so the listener hears of it
        // once.
        _linked = false;
        CloseLink();
        if (_listener)
            _listener->OnDisconnected(reason);
    });
}

}  // namespace Push
