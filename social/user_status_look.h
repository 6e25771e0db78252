#pragma once
// How a friend's presence reads in the social panels: the label "Offline" for 0, "Available" for
// Available and "Playing" for any other value (the unnamed 1 included), in grey, green and
// amber. One look for every list of friends, so a status means the same colour everywhere.

#include <string>

#include "backend/user_status.h"
#include "platform/engine/ui/rgba.h"

class UserStatusLook {
  public:
    static constexpr Engine::Rgba OFFLINE_COLOR{0.62f, 0.64f, 0.62f, 1};
    static constexpr Engine::Rgba AVAILABLE_COLOR{0.47f, 0.86f, 0.45f, 1};
    static constexpr Engine::Rgba PLAYING_COLOR{0.98f, 0.73f, 0.30f, 1};

    // The English source of the label.
    static std::string Text(Game::UserStatus status);
    static Engine::Rgba Color(Game::UserStatus status);
};
