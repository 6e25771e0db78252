#pragma once
// The in-game toast: a local notification shown for a few seconds at the foot of the screen when
// the desktop has no notification service; a newer one replaces the one on screen. Lives on the
// shared interface for the whole run.

#include <cstdint>
#include <string>

#include "platform/engine/handle.h"
#include "ui/show_hidable.h"

namespace Engine {
class Text;
}
class SharedUIManager;

class ToastPanel : public ShowHidable {
  public:
    static constexpr float TOAST_TIME = 4;

    ToastPanel() { closesOnBack = false; }
    void SetParts(Engine::Text* text);
    void ShowToast(const std::string& title, const std::string& text);
    std::string Text() const;

  private:
    Engine::Handle<Engine::Text> _text;
    std::uint64_t _shown = 0;
};

// Adds the toast to the shared interface and points the world's in-game notifications at it.
ToastPanel* BuildToastPanel(SharedUIManager& shared);
