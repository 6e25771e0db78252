#pragma once
#include <optional>
#include <string>

#include "platform/engine/event.h"
#include "platform/engine/singleton.h"
#include "social/invitation.h"

class IInvitationReceiver;

// The wire form and routing of table invitations: an invitation goes to the friend as a private
// chat message; what arrives is checked (a forged sender, somebody else's reply, a table kind
// this client does not know, a seat outside the table, malformed text) before the receiver sees
// it, and a refusal the receiver raises goes back to the inviter. One per world for the whole run.
class InvitationManager : public Engine::Singleton<InvitationManager> {
  public:
    static constexpr int MAX_SEATS = 5;

    IInvitationReceiver* InvitationReceiver() const { return _invitationReceiver; }
    void SetInvitationReceiver(IInvitationReceiver* receiver);

    void InviteFriend(Invitation invitation);
    void InvitationReceiverOnInvitationReplied(Invitation invitation, bool accept);
    void MessengerManagerOnGotMessage(const std::string& sender, const std::string& message);

    static std::string ToText(const Invitation& invitation);
    // The invitation in a private message's text; none for malformed text or another kind.
    static std::optional<Invitation> FromText(const std::string& text, std::string* why = nullptr);

    // Whether M sends a test invitation (the client's --debug).
    void SetDebugKeys(bool enabled) { _debugKeys = enabled; }

  protected:
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

  private:
    std::string MyId() const;
    void Refuse(Invitation invitation, const std::string& why);

    IInvitationReceiver* _invitationReceiver = nullptr;
    Engine::Subscription _replied;
    Engine::Subscription _gotMessage;
    bool _debugKeys = false;
};
