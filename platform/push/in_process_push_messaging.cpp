/*
 * Carries push frames through a shared hub, where session 0 means that no link is open.
 */
#include "platform/push/in_process_push_messaging.h"

namespace Push {

InProcessPushMessaging::InProcessPushMessaging(Engine::MainQueue& queue,
                                               std::shared_ptr<InProcessPushHub> hub)
    : FramePushMessaging(queue), _hub(std::move(hub)) {}

// The hub's sink captures this, so the session must end here, before the object's members go.
InProcessPushMessaging::~InProcessPushMessaging() {
    CloseLink();
}

void InProcessPushMessaging::OpenLink() {
    CloseLink();
    _session = _hub->Open([this](std::vector<std::string> frames, bool) {
        for (const auto& frame : frames)
            Receive(frame);
    });
}

void InProcessPushMessaging::CloseLink() {
    // The id is zeroed before the hub is called, so a repeated close does nothing.
    if (_session != 0)
        _hub->Close(std::exchange(_session, 0));
}

void InProcessPushMessaging::Transmit(std::string frame) {
    if (_session != 0)
        _hub->Send(_session, frame);
}

}  // namespace Push
