/*
 * Carries push frames over a WebSocket link that is created at the first open and kept for later
 * ones.
 */
#include "platform/push/network_push_messaging.h"

#include "platform/net/web_socket_link.h"

namespace Push {

NetworkPushMessaging::NetworkPushMessaging(Engine::MainQueue& queue, std::string serverUrl)
    : FramePushMessaging(queue), _serverUrl(std::move(serverUrl)) {}

// This has to happen before the base destructor runs, because the callbacks use the base's queue.
NetworkPushMessaging::~NetworkPushMessaging() {
    // Stops the link's thread: no callback runs after this.
    _link.reset();
}

void NetworkPushMessaging::OpenLink() {
    if (!_link)
        _link = std::make_unique<WebSocketLink>(_serverUrl, "/push");
    WebSocketLink::Callbacks callbacks;
    // Both callbacks may run on the link's thread; Receive and LinkClosed accept that and post to
    // the main queue.
    callbacks.received = [this](std::string frame) { Receive(frame); };
    callbacks.closed = [this](std::string reason) { LinkClosed(reason); };
    _link->Open(std::move(callbacks));
}

void NetworkPushMessaging::CloseLink() {
    if (_link)
        _link->Close();
}

void NetworkPushMessaging::Transmit(std::string frame) {
    if (_link)
        _link->Send(std::move(frame));
}

}  // namespace Push
