#pragma once

#include <string>
#include <vector>

#include "backend/user.h"
#include "platform/backend/backend_result.h"
#include "platform/engine/sub_task.h"

class BackendManager;

// The lists the backend manager reads as players: the leaderboard of one statistic (its first
// 100 places) and the logged-in player's friends, each read straight through in one step. Owned
// by the backend manager, whose frame tasks run them.
class UserLists {
  public:
    using Users = BackendResult<std::vector<Game::User>>;

    explicit UserLists(BackendManager& manager) : _manager(manager) {}

    Engine::SubTask<Users> Leaderboard(std::string statistic);
    Engine::SubTask<Users> Friends();

  private:
    BackendManager& _manager;
};
