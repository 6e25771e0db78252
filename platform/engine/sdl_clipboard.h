#pragma once
// The desktop's clipboard through SDL2. Needs the SDL video system, so it is made once the
// client's window is open and must not be used after the window closes.

#include "platform/engine/clipboard.h"

namespace Engine {

class SdlClipboard : public Clipboard {
  public:
    std::string GetText() override;
    void SetText(const std::string& utf8) override;
};

}  // namespace Engine
