/*
 * Registers the notification panel with the invitation manager in Start and clears it in
 * OnDestroy, but only if the manager still holds the receiver set here, so a later one is left
 * alone.
 */
#include "social/invitation_receiver_registrar.h"

#include "social/invitation_manager.h"
#include "social/invitation_notification_panel.h"

void InvitationReceiverRegistrar::Start() {
    if (InvitationManager* manager = InvitationManager::Instance(GetWorld())) {
        manager->SetInvitationReceiver(panel.Get());
        _registered = manager->InvitationReceiver();
    }
}

void InvitationReceiverRegistrar::OnDestroy() {
    InvitationManager* manager = InvitationManager::Instance(GetWorld());
    if (manager && _registered && manager->InvitationReceiver() == _registered)
        manager->SetInvitationReceiver(nullptr);
}
