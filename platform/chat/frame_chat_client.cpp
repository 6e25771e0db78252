/*
 * Turns chat calls into JSON frames and received frames into listener callbacks. Receive and
 * LinkClosed only append to a mutex-guarded inbox, whatever thread they run on; Service takes the
 * inbox over and calls the listener. _linked holds from Connect until the link ends, while
 * _connected waits for the service's "connected" event, and requests are refused until then.
 */
#include "platform/chat/frame_chat_client.h"

#include <mutex>
#include <optional>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/chat/chat_listener.h"

namespace Chat {

using nlohmann::json;

struct FrameChatClient::Inbox {
    struct Item {
        std::string frame;
        std::optional<std::string> closed;  // the link's end, with its reason
    };
    std::mutex mutex;
    // Frames and the link's end share one queue, so the end is handled after the frames that
    // arrived before it.
    std::vector<Item> items;
};

FrameChatClient::FrameChatClient(Clock clock) : _clock(std::move(clock)), _inbox(std::make_shared<Inbox>()) {}

FrameChatClient::~FrameChatClient() = default;

std::chrono::steady_clock::time_point FrameChatClient::Now() const {
    return _clock ? _clock() : std::chrono::steady_clock::now();
}

void FrameChatClient::Connect(const std::string& appVersion, const ChatAuthentication& authentication) {
    if (_linked)
        Disconnect();
    {
        // What the old link still delivers belongs to it.
        std::lock_guard lock(_inbox->mutex);
        _inbox->items.clear();
    }
    _linked = true;
    OpenLink();
    Send(json{{"op", "connect"},
              {"version", appVersion},
              {"username", authentication.userId},
              {"token", authentication.token}}
             .dump());
}

void FrameChatClient::Disconnect() {
    if (!_linked)
        return;
    _linked = false;
    _connected = false;
    // Closing before the inbox is emptied also drops a close notice queued meanwhile, so an end
    // the game asked for is not reported through OnDisconnected.
    CloseLink();
    std::lock_guard lock(_inbox->mutex);
    _inbox->items.clear();
}

bool FrameChatClient::AddFriends(const std::vector<std::string>& userIds) {
    if (!_connected)
        return false;
    Send(json{{"op", "addFriends"}, {"users", userIds}}.dump());
    return true;
}

bool FrameChatClient::SetOnlineStatus(int status) {
    if (!_connected)
        return false;
    Send(json{{"op", "status"}, {"status", status}}.dump());
    return true;
}

bool FrameChatClient::SendPrivateMessage(const std::string& target, const std::string& message) {
    if (!_connected)
        return false;
    Send(json{{"op", "send"}, {"to", target}, {"message", message}}.dump());
    return true;
}

void FrameChatClient::Send(const std::string& frame) {
    // Any frame sent counts as activity, so ordinary traffic postpones the next ping.
    _lastSent = Now();
    Transmit(frame);
}

void FrameChatClient::Receive(std::string frame) {
    std::lock_guard lock(_inbox->mutex);
    _inbox->items.push_back({std::move(frame), std::nullopt});
}

void FrameChatClient::LinkClosed(std::string reason) {
    std::lock_guard lock(_inbox->mutex);
    _inbox->items.push_back({"", std::move(reason)});
}

void FrameChatClient::Service() {
    std::vector<Inbox::Item> items;
    {
        std::lock_guard lock(_inbox->mutex);
        // Swapping under the lock and dispatching without it lets a callback call Connect or
        // Disconnect, which lock the same non-recursive mutex.
        items.swap(_inbox->items);
    }
    for (auto& item : items) {
        // An earlier item may have ended the link, through a callback or a "disconnected" frame.
        // The rest of the batch is dropped, so a close notice behind such a frame does not report
        // the end twice.
        if (!_linked)
            return;
        if (item.closed) {
            // The state is cleared before the callback, so the listener sees IsConnected() false
            // and may call Connect from there.
            _linked = false;
            _connected = false;
            CloseLink();
            if (_listener)
                _listener->OnDisconnected(*item.closed);
            return;
        }
        Handle(item.frame);
    }
    // With the last frame sent at 10.0 s, a call at 14.9 s sends nothing and one at 15.0 s pings.
    if (_connected && Now() - _lastSent >= PING_INTERVAL)
        Send(R"({"op":"ping"})");
}

void FrameChatClient::Handle(const std::string& frame) {
    // With exceptions off, bad JSON gives a discarded value, which is not an object, so it is
    // ignored like a frame without a string "ev".
    json event = json::parse(frame, nullptr, false);
    if (!event.is_object() || !event.contains("ev") || !event["ev"].is_string())
        return;
    const std::string ev = event["ev"];
    // A missing or non-string field reads as an empty string.
    auto text = [&](const char* key) {
        auto found = event.find(key);
        return found != event.end() && found->is_string() ? found->get<std::string>() : std::string();
    };
    if (ev == "connected") {
        _connected = true;
        if (_listener)
            _listener->OnConnected();
    } else if (ev == "status") {
        auto status = event.find("status");
        if (_listener && status != event.end() && status->is_number_integer())
            _listener->OnStatusUpdate(text("user"), status->get<int>(), false, "");
    } else if (ev == "message") {
        if (_listener)
            _listener->OnPrivateMessage(text("from"), text("message"), text("to"));
    } else if (ev == "error") {
        if (_listener) {
            // A "to" field ties the error to one private message; other errors only reach
            // DebugReturn.
            if (event.contains("to"))
                _listener->OnMessageRefused(text("to"), text("error"), text("errorMessage"));
            else
                _listener->DebugReturn(1, "Chat error " + text("error") + ": " + text("errorMessage"));
        }
    } else if (ev == "disconnected") {
        _linked = false;
        _connected = false;
        CloseLink();
        if (_listener)
            _listener->OnDisconnected(text("reason"));
    }
}

}  // namespace Chat
