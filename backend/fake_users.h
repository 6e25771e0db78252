#pragma once

#include <vector>

#include "backend/user.h"

// The fake players of title data "FakeUsers". There is no packaged default: they come from a
// fetch's response only, never from the cache.
struct FakeUsers {
    static constexpr const char* KEY = "FakeUsers";

    std::vector<Game::User> users;

    TAVRIN_JSON_FIELDS(users)
};
