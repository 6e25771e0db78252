/*
 * Gives callers the shared panels without a manager in hand: each static lookup finds the current
 * instance and reads one handle from it. With no instance the result is null, so a caller must
 * test it before use.
 */
#include "ui/shared_ui_manager.h"

#include "ui/pop_up_panel.h"
#include "ui/progress_panel.h"

::PopUpPanel* SharedUIManager::PopUpPanel() {
    SharedUIManager* instance = Instance();
    return instance ? instance->_popUpPanel.Get() : nullptr;
}

::ProgressPanel* SharedUIManager::ProgressPanel() {
    SharedUIManager* instance = Instance();
    return instance ? instance->_progressPanel.Get() : nullptr;
}

::InvitationNotificationPanel* SharedUIManager::InvitationNotificationPanel() {
    SharedUIManager* instance = Instance();
    return instance ? instance->_invitationNotificationPanel.Get() : nullptr;
}

void SharedUIManager::SetPanels(::PopUpPanel* popUpPanel, ::ProgressPanel* progressPanel) {
    _popUpPanel = Engine::HandleOf(popUpPanel);
    _progressPanel = Engine::HandleOf(progressPanel);
}
