#pragma once
#include <functional>

#include "ui/show_hidable.h"

namespace Tavrin::MultiPlayer {

// The online table's in-table menu: a leave button that asks for confirmation first, and a chat
// button that opens the table's chat panel. Shown by the HUD from the start; lives with the table
// scene.
class MainMenuPanel : public ShowHidable {
  public:
    void OnClickMenu();
    void OnClickChat();
    // What the chat button opens; the chat panel sets it when the table has one.
    std::function<void()> ShowChatPanel;
};

}  // namespace Tavrin::MultiPlayer
