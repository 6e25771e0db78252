#include "ui/menu/ui_manager.h"

#include "ui/menu/log_in_as_guest_panel.h"
#include "ui/menu/log_in_email_panel.h"
#include "ui/menu/log_in_group_panel.h"
#include "ui/menu/main_menu_panel.h"
#include "ui/menu/register_panel.h"
#include "ui/menu/social_sign_in_panel.h"

namespace Menu {

void UIManager::SetPanels(const Panels& panels) {
    _mainMenuPanel = Engine::HandleOf(panels.mainMenuPanel);
    _logInEmailPanel = Engine::HandleOf(panels.logInEmailPanel);
    _logInAsGuestPanel = Engine::HandleOf(panels.logInAsGuestPanel);
    _registerPanel = Engine::HandleOf(panels.registerPanel);
    _logInGroupPanel = Engine::HandleOf(panels.logInGroupPanel);
    _socialSignInPanel = Engine::HandleOf(panels.socialSignInPanel);
}

}  // namespace Menu
