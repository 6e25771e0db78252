#pragma once
// The log-in choice: e-mail, guest or the social network. Opens by itself on the first run and
// from the menu's log-in button. Owned by the menu scene.

#include "ui/show_hidable.h"

namespace Menu {

class LogInGroupPanel : public ShowHidable {
  public:
    void OnClickLogInWithEmail();
    void OnClickLogInAsGuest();
    void OnClickLogInWithSocial();
};

}  // namespace Menu
