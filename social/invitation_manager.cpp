/*
 * Carries table invitations over private chat in both directions. InviteFriend stamps an
 * invitation with this player's id and sends it as text; the friend's client parses and checks it,
 * then passes it to the receiver. The receiver's answer, or an automatic refusal, travels back as
 * the same invitation with its state changed, and the state decides which checks an arriving text
 * must pass. The chat subscription lasts while the component is enabled, the receiver's until
 * another receiver is set.
 */
#include "social/invitation_manager.h"

#include <algorithm>
#include <cctype>

#include "backend/backend_manager.h"
#include "backend/resource_manager.h"
#include "platform/engine/input.h"
#include "platform/engine/json_utility.h"
#include "platform/engine/log.h"
#include "social/i_invitation_receiver.h"
#include "social/invitation_message.h"
#include "social/messenger_manager.h"
#include "social/text_focus.h"

void InvitationManager::OnEnable() {
    _gotMessage = MessengerManager::GotMessage(GetWorld())
                      .Subscribe([this](const std::string& sender, const std::string& message) {
                          MessengerManagerOnGotMessage(sender, message);
                      });
}

void InvitationManager::OnDisable() {
    // The handler captures this, so it must not stay subscribed once the component is disabled.
    _gotMessage.Reset();
}

// The old subscription goes first, so a replaced receiver can no longer send answers. Null is
// allowed: valid arrivals are then dropped without an answer.
void InvitationManager::SetInvitationReceiver(IInvitationReceiver* receiver) {
    _replied.Reset();
    _invitationReceiver = receiver;
    if (receiver)
        _replied = receiver->InvitationReplied().Subscribe([this](const Invitation& invitation, bool accept) {
            InvitationReceiverOnInvitationReplied(invitation, accept);
        });
}

// Empty while there is no backend manager.
std::string InvitationManager::MyId() const {
    BackendManager* backend = BackendManager::Instance(GetWorld());
    return backend ? backend->PlayerId() : std::string();
}

std::string InvitationManager::ToText(const Invitation& invitation) {
    return Engine::JsonUtility::ToJson(InvitationMessage(invitation));
}

std::optional<Invitation> InvitationManager::FromText(const std::string& text, std::string* why) {
    // The type is read before the full parse so that ordinary chat gets this exact reason.
    // MessengerManagerOnGotMessage compares the wording to keep such messages out of the log, so
    // change both together.
    if (Message::TypeOf(text) != InvitationMessage::MESSAGE_TYPE) {
        if (why)
            *why = "not an invitation";
        return std::nullopt;
    }
    auto invitation = Engine::JsonUtility::TryFromJson<InvitationMessage>(text, why);
    if (!invitation)
        return std::nullopt;
    return invitation->GetInvitation();
}

// Works on its own copy and overwrites id, inviterId and state; the caller supplies the friend,
// the room and the seat.
void InvitationManager::InviteFriend(Invitation invitation) {
    invitation.inviterId = MyId();
    invitation.id = invitation.inviterId;
    invitation.state = InvitationState::Waiting;
    if (MessengerManager* messenger = MessengerManager::Instance(GetWorld()))
        messenger->SendMessage(invitation.friendId, ToText(invitation));
    else
        GetWorld().GetLog().Write("Invitation not sent: no messenger");
}

// Only the state changes, so the inviter gets back the room, seat and friend it sent.
void InvitationManager::InvitationReceiverOnInvitationReplied(Invitation invitation, bool accept) {
    invitation.state = accept ? InvitationState::Accepted : InvitationState::Rejected;
    if (MessengerManager* messenger = MessengerManager::Instance(GetWorld()))
        messenger->SendMessage(invitation.inviterId, ToText(invitation));
}

// Takes the same path as a refusal by the player, so the inviter hears at once and the receiver
// never sees the invitation.
void InvitationManager::Refuse(Invitation invitation, const std::string& why) {
    GetWorld().GetLog().Write("Invitation from " + invitation.inviterId + " refused: " + why);
    InvitationReceiverOnInvitationReplied(std::move(invitation), false);
}

void InvitationManager::MessengerManagerOnGotMessage(const std::string& sender, const std::string& message) {
    Engine::Log& log = GetWorld().GetLog();
    log.Write("Get Invitation $" + message);
    std::string why;
    auto invitation = FromText(message, &why);
    if (!invitation) {
        // A peer's text never stops the flow: later messages keep coming.
        if (why != "not an invitation")
            log.Write("Invitation dropped: " + why);
        return;
    }
    const std::string me = MyId();
    if (invitation->state == InvitationState::Waiting) {
        if (invitation->inviterId == me)
            return;
        // Dropped without a reply, because a reply goes to inviterId. If "b" sends an invitation
        // naming "a" as inviter, a refusal would reach "a", who asked nothing.
        if (sender != invitation->inviterId || invitation->friendId != me) {
            log.Write("Invitation dropped: its sender " + sender + " is not its inviter");
            return;
        }
        if (!ResourceManager::GetRoomInfoById(invitation->roomInfoId))
            return Refuse(*invitation, "unknown table kind " + invitation->roomInfoId);
        // Seats run from 0 to MAX_SEATS - 1, so 4 passes and 5 is refused.
        if (invitation->inviteIndex < 0 || invitation->inviteIndex >= MAX_SEATS)
            return Refuse(*invitation, "no seat " + std::to_string(invitation->inviteIndex));
        if (_invitationReceiver)
            _invitationReceiver->OnReceiveInvitation(*invitation);
        return;
    }
    if (invitation->state != InvitationState::Rejected) {
        // This game never replies with an acceptance: the friend simply comes to the table.
        log.Write("Invitation reply dropped: state " + std::to_string(static_cast<int>(invitation->state)));
        return;
    }
    // The mirror of the check on invitations: a reply must concern this player's invitation and
    // come from the friend it names.
    if (invitation->inviterId != me || sender != invitation->friendId)
        return;
    if (_invitationReceiver)
        _invitationReceiver->OnReceiveInvitationReply(*invitation);
}

void InvitationManager::Update() {
    // The focus test keeps an m typed into a text field from sending an invitation.
    if (!_debugKeys || !GetWorld().GetInput().GetKeyDown(Engine::KeyOf('m')) || TextFieldHasFocus(GetWorld()))
        return;
    MessengerManager* messenger = MessengerManager::Instance(GetWorld());
    if (!messenger)
        return;
    Invitation invitation;
    invitation.id = "1";
    invitation.inviteIndex = 2;
    for (const auto& user : messenger->Friends()) {
        std::string name = user.Name();
        std::transform(name.begin(), name.end(), name.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        // The unsigned char above matters because tolower is undefined for negative values, which
        // bytes of accented names can be. The first friend whose name lacks this text is taken.
        if (name.find("quzzek") == std::string::npos) {
            invitation.friendId = user.Id();
            break;
        }
    }
    InviteFriend(invitation);
}
