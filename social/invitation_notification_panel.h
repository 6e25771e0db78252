#pragma once
// The shared pop-up of incoming invitations and of refusals coming back: one at a time from a
// queue, an invitation for ten seconds with accept and decline, a refusal for three without
// buttons. It answers each invitation exactly once (a tap, a decline, the time-out, or a refusal
// for an inviter it does not know), and accepting opens the invited online table. Built on the
// shared interface by BuildInvitationNotificationPanel and registered with the invitation
// manager on the shared interface's first frame; it lives for the whole run.

#include <cstdint>
#include <deque>

#include "platform/engine/handle.h"
#include "social/i_invitation_receiver.h"
#include "ui/show_hidable.h"

namespace Engine {
class Button;
class Text;
}  // namespace Engine
class SharedUIManager;

class InvitationNotificationPanel : public ShowHidable, public IInvitationReceiver {
  public:
    static constexpr int NOTIFICATION_TIME_OUT = 10;
    static constexpr int REPLY_TIME_OUT = 3;

    InvitationNotificationPanel() { closesOnBack = false; }

    void SetParts(Engine::Text* text, Engine::Button* rejectBtn, Engine::Button* acceptBtn);

    Engine::Event<const Invitation&, bool>& InvitationReplied() override { return _invitationReplied; }
    void OnReceiveInvitation(const Invitation& invitation) override;
    void OnReceiveInvitationReply(const Invitation& invitation) override;

    const Invitation& GetInvitation() const { return _invitation; }
    const std::string& Text() const;
    std::size_t Queued() const { return _invitationQueue.size(); }

    // The buttons' handlers; they answer the invitation on screen only while it is still up.
    void Accept();
    void Reject();

    void Hide(bool animate, std::function<void()> completed) override;

  protected:
    void OnShowCompleted() override;
    void OnHideCompleted() override;

  private:
    void ShowNotificationIfCan();
    void SetInvitation(const Invitation& invitation);
    void TimeOut(std::uint64_t shown);
    void AcceptInvitation();
    // True once for the invitation on screen: whoever comes first answers, nobody after.
    bool TakeAnswer();
    bool Answerable() const;

    Engine::Event<const Invitation&, bool> _invitationReplied;
    Engine::Handle<Engine::Text> _text;
    Engine::Handle<Engine::Button> _rejectBtn;
    Engine::Handle<Engine::Button> _acceptBtn;
    std::deque<Invitation> _invitationQueue;
    Invitation _invitation;
    // Counts the notifications shown, so that a time-out or a pop-up answer left over from an
    // earlier one does nothing.
    std::uint64_t _shown = 0;
    bool _answered = true;
};

// Adds the panel to the shared interface (once) and registers it as the invitation receiver on
// the interface's first frame.
InvitationNotificationPanel* BuildInvitationNotificationPanel(SharedUIManager& shared);
