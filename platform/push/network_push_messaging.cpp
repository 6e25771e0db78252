#include "platform/push/network_push_messaging.h"

#include "platform/net/web_socket_link.h"

namespace Push {

NetworkPushMessaging::NetworkPushMessaging(Engine::MainQueue& queue, std::string serverUrl)
    : FramePushMessaging(queue), _serverUrl(std::move(serverUrl)) {}

NetworkPushMessaging::~NetworkPushMessaging() {
    CloseLink();
}

void NetworkPushMessaging::OpenLink() {
    CloseLink();
    WebSocketLink::Callbacks callbacks;
    callbacks.received = [this](std::string frame) { Receive(frame); };
    callbacks.closed = [this](std::string reason) { LinkClosed(reason); };
    _link = std::make_unique<WebSocketLink>(_serverUrl, "/push", std::move(callbacks));
}

void NetworkPushMessaging::CloseLink() {
    _link.reset();
}

void NetworkPushMessaging::Transmit(std::string frame) {
    if (_link)
        _link->Send(std::move(frame));
}

}  // namespace Push
