#pragma once
// Hands the shared invitation notification panel to the invitation manager on the shared
// interface's first frame (the managers may be made after the interface), and takes it back
// when the interface goes. Lives on the shared interface's object.

#include "platform/engine/component.h"
#include "platform/engine/handle.h"

class InvitationNotificationPanel;

class InvitationReceiverRegistrar : public Engine::Component {
  public:
    Engine::Handle<InvitationNotificationPanel> panel;

  protected:
    void Start() override;
    void OnDestroy() override;

  private:
    // What was handed over, compared by address: the panel may be gone first.
    const void* _registered = nullptr;
};
