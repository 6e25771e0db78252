/*
 * Queues frames per session and keeps a separate list of the sessions to visit, tied together by
 * each entry's `ready` flag.
 */
#include "services/session_outbox.h"

#include <algorithm>

namespace Tavrin::Services {

void SessionOutbox::Push(SessionId session, Frame frame) {
    Waiting& waiting = _waiting[session];
    waiting.frames.push_back(std::move(frame));
    // The flag saves a search of the list: pushes to A, B and A leave A, B in `_ready`.
    if (!waiting.ready) {
        waiting.ready = true;
        _ready.push_back(session);
    }
}

std::vector<SessionOutbox::Frame> SessionOutbox::Take(SessionId session) {
    auto found = _waiting.find(session);
    if (found == _waiting.end())
        return {};
    std::vector<Frame> frames;
    // The session stays in `_ready` if it was there, so TakeReady may still name it with nothing
    // waiting.
    frames.swap(found->second.frames);
    return frames;
}

std::vector<SessionOutbox::SessionId> SessionOutbox::TakeReady() {
    std::vector<SessionId> ready;
    ready.swap(_ready);
    // Clearing the flag lets the next Push list the session again; the frames stay until Take.
    for (SessionId session : ready)
        if (auto found = _waiting.find(session); found != _waiting.end())
            found->second.ready = false;
    return ready;
}

void SessionOutbox::Forget(SessionId session) {
    _waiting.erase(session);
    std::erase(_ready, session);
}

}  // namespace Tavrin::Services
