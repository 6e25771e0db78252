/*
 * Connects a chat client to a hub in the same process; the hub's sink queues frames for Service
 * through Receive.
 */
#include "platform/chat/in_process_chat_client.h"

namespace Chat {

InProcessChatClient::InProcessChatClient(std::shared_ptr<InProcessChatHub> hub, Clock clock)
    : FrameChatClient(std::move(clock)), _hub(std::move(hub)) {}

InProcessChatClient::~InProcessChatClient() {
    // The sink holds a plain this, so the link must be cut before the object goes.
    CloseLink();
}

void InProcessChatClient::OpenLink() {
    CloseLink();
    // Each link gets its own flag. Only its existence counts, so an old sink stays dead after a
    // reconnect.
    _link = std::make_shared<bool>(true);
    _session =
        _hub->Open([this, link = std::weak_ptr<bool>(_link)](std::vector<std::string> frames, bool ended) {
            if (!link.lock())
                return;
            for (auto& frame : frames)
                Receive(std::move(frame));
            if (ended)
                LinkClosed("ended by the service");
        });
}

void InProcessChatClient::CloseLink() {
    _link.reset();
    if (_session != 0)
        _hub->Close(std::exchange(_session, 0));
}

void InProcessChatClient::Transmit(std::string frame) {
    if (_session != 0)
        _hub->Send(_session, frame);
}

void InProcessChatClient::DropConnection() {
    _link.reset();
    if (_session != 0)
        _hub->Close(std::exchange(_session, 0));
    // Unlike CloseLink, this queues an end, so the listener hears OnDisconnected at the next
    // Service.
    LinkClosed("connection lost");
}

}  // namespace Chat
