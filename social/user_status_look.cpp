/*
 * Both lookups test Offline, then Available, and let every remaining value fall through to the
 * playing look, so text and colour agree.
 */
#include "social/user_status_look.h"

std::string UserStatusLook::Text(Game::UserStatus status) {
    if (status == Game::UserStatus::Offline)
        return "Offline";
    return status == Game::UserStatus::Available ? "Available" : "Playing";
}

Engine::Rgba UserStatusLook::Color(Game::UserStatus status) {
    if (status == Game::UserStatus::Offline)
        return OFFLINE_COLOR;
    return status == Game::UserStatus::Available ? AVAILABLE_COLOR : PLAYING_COLOR;
}
