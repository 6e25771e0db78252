#pragma once
#include "social/invitation.h"
#include "social/message.h"

// The private message that carries an invitation or its reply:
// {"type":"invitation","_invitation":{...}}.
class InvitationMessage : public Message {
  public:
    static constexpr const char* MESSAGE_TYPE = "invitation";

    InvitationMessage() = default;
    explicit InvitationMessage(const Invitation& invitation) : _invitation(invitation) {
        type = MESSAGE_TYPE;
    }

    const Invitation& GetInvitation() const { return _invitation; }

    TAVRIN_JSON_FIELDS(type, _invitation)

  private:
    Invitation _invitation;
};
