/*
 * Carries chat frames over a WebSocketLink, whose callbacks feed the base class's inbox. The
 * destructor lives here because unique_ptr needs the complete WebSocketLink type, which the header
 * only declares.
 */
#include "platform/chat/network_chat_client.h"

#include "platform/net/web_socket_link.h"

namespace Chat {

NetworkChatClient::NetworkChatClient(std::string serverUrl) : _serverUrl(std::move(serverUrl)) {}

NetworkChatClient::~NetworkChatClient() {
    // Stops the link's thread: no callback runs after this.
    _link.reset();
}

void NetworkChatClient::OpenLink() {
    // The link object is made on the first open and reused by later ones, since CloseLink keeps
    // it.
    if (!_link)
        _link = std::make_unique<WebSocketLink>(_serverUrl, "/chat");
    WebSocketLink::Callbacks callbacks;
    callbacks.received = [this](std::string frame) { Receive(std::move(frame)); };
    callbacks.closed = [this](std::string reason) { LinkClosed(std::move(reason)); };
    _link->Open(std::move(callbacks));
}

void NetworkChatClient::CloseLink() {
    if (_link)
        _link->Close();
}

void NetworkChatClient::Transmit(std::string frame) {
    if (_link)
        _link->Send(std::move(frame));
}

}  // namespace Chat
