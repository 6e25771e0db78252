#pragma once
#include "platform/engine/event.h"
#include "social/invitation.h"

// What shows incoming invitations and replies to the player and answers them: in the game the
// shared invitation notification panel, registered with the invitation manager.
class IInvitationReceiver {
  public:
    virtual ~IInvitationReceiver() = default;
    // Raised with the answer to a shown invitation (accept false for every refusal).
    virtual Engine::Event<const Invitation&, bool>& InvitationReplied() = 0;
    virtual void OnReceiveInvitation(const Invitation& invitation) = 0;
    virtual void OnReceiveInvitationReply(const Invitation& invitation) = 0;
};
