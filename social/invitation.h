#pragma once
#include <cstdint>
#include <string>

#include "platform/engine/json_fields.h"
#include "social/invitation_state.h"

// An invitation to a seat of an online table, and the reply to it (the same value with another
// state). A value copied whole wherever it goes; its fields are its JSON keys, in this order.
struct Invitation {
    std::string id;          // the inviter's backend id, as inviterId
    std::string roomId;      // the inviter's room on the room network
    std::string roomInfoId;  // the table kind of that room
    std::string inviterId;
    std::string friendId;
    std::int32_t inviteIndex = 0;  // the offered seat, a real seat index of the table
    InvitationState state = InvitationState::Waiting;

    bool operator==(const Invitation&) const = default;
    TAVRIN_JSON_FIELDS(id, roomId, roomInfoId, inviterId, friendId, inviteIndex, state)
};
