/*
 * Drops debug messages when the derived class supplies no log.
 */
#include "social/chat_client_listener.h"

#include "platform/engine/log.h"

void ChatClientListener::DebugReturn(int /*level*/, const std::string& message) {
    if (Engine::Log* log = ListenerLog())
        log->Write(message);
}
