/*
 * Leads from the log-in choice to the chosen way in. E-mail and guest open their own panel and
 * hide this one, while the social log-in runs from here under the shared busy indicator and hides
 * this panel only on success.
 */
#include "ui/menu/log_in_group_panel.h"

#include "backend/backend_manager.h"
#include "ui/menu/log_in_as_guest_panel.h"
#include "ui/menu/log_in_email_panel.h"
#include "ui/menu/social_sign_in_panel.h"
#include "ui/menu/ui_manager.h"
#include "ui/progress_panel.h"
#include "ui/shared_ui_manager.h"

namespace Menu {

void LogInGroupPanel::OnClickLogInWithEmail() {
    if (auto* manager = UIManager::Instance())
        if (auto* panel = manager->LogInEmailPanel())
            panel->Show(true, nullptr);
    Hide(true, nullptr);
}

void LogInGroupPanel::OnClickLogInAsGuest() {
    if (auto* manager = UIManager::Instance())
        if (auto* panel = manager->LogInAsGuestPanel())
            panel->Show(true, nullptr);
    Hide(true, nullptr);
}

void LogInGroupPanel::OnClickLogInWithSocial() {
    if (auto* progress = SharedUIManager::ProgressPanel(); progress && !progress->Showing())
        progress->Show(true, nullptr);
    SocialSignInPanel* social = UIManager::Instance() ? UIManager::Instance()->SocialSignInPanel() : nullptr;
    // Lets the sign-in panel start the same request again. A repeat can find the busy indicator
    // still up, which is why it is shown above only when it is not showing.
    if (social)
        social->SetRetry([self = Engine::HandleOf(this)] {
            if (LogInGroupPanel* panel = self.Get())
                panel->OnClickLogInWithSocial();
        });
    BackendManager::Instance()->LogInWithSocial(
        [self = Engine::HandleOf(this),
         socialPanel = Engine::HandleOf(social)](const std::optional<BackendError>& error) {
            LogInGroupPanel* panel = self.Get();
            // After an error the choice stays open, so the player can pick another way in.
            if (panel && !error && panel->Showing())
                panel->Hide(true, nullptr);
            if (SocialSignInPanel* asked = socialPanel.Get())
                asked->Finish(error);
            if (auto* progress = SharedUIManager::ProgressPanel(); progress && progress->Showing())
                progress->Hide(true, nullptr);
        });
}

}  // namespace Menu
