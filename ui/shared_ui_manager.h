#pragma once
// Holds the panels that every scene shares (the pop-up, the busy indicator, the invitation
// notification, the store) on an object that survives scene loads; a copy made by a later scene
// load removes itself and leaves the first one and its panels in place.

#include "platform/engine/handle.h"
#include "platform/engine/singleton.h"

class PopUpPanel;
class ProgressPanel;
class InvitationNotificationPanel;
class StorePanel;

class SharedUIManager : public Engine::Singleton<SharedUIManager> {
  public:
    // The current world's panels, or none when there is no shared interface.
    static ::PopUpPanel* PopUpPanel();
    static ::ProgressPanel* ProgressPanel();
    static ::InvitationNotificationPanel* InvitationNotificationPanel();
    ::StorePanel* StorePanel() const { return _storePanel.Get(); }

    // The scene's panels. The invitation and store panels are set by the scenes that make them.
    void SetPanels(::PopUpPanel* popUpPanel, ::ProgressPanel* progressPanel);
    template <class Panel = ::InvitationNotificationPanel>
    void SetInvitationNotificationPanel(Panel* panel) {
        _invitationNotificationPanel = Engine::HandleOf(panel);
    }
    template <class Panel = ::StorePanel>
    void SetStorePanel(Panel* panel) {
        _storePanel = Engine::HandleOf(panel);
    }

  private:
    Engine::Handle<::PopUpPanel> _popUpPanel;
    Engine::Handle<::ProgressPanel> _progressPanel;
    Engine::Handle<::InvitationNotificationPanel> _invitationNotificationPanel;
    Engine::Handle<::StorePanel> _storePanel;
};
