#pragma once
#include <cstdint>

// Where an invitation stands; the numbers travel in the invitation's JSON.
enum class InvitationState : std::int32_t {
    Waiting = 0,
    Accepted = 1,
    Rejected = 2,
};
