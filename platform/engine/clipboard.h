#pragma once
// The desktop's clipboard as text fields use it: the client sets the SDL one as a world
// service; a world without one (tests, headless runs) keeps a clipboard of its own in memory.

#include <string>

#include "platform/engine/fwd.h"

namespace Engine {

class Clipboard {
  public:
    virtual ~Clipboard() = default;
    // UTF-8; empty when the clipboard holds no text.
    virtual std::string GetText() = 0;
    virtual void SetText(const std::string& utf8) = 0;

    // The world's clipboard service, or its in-memory one.
    static Clipboard& Of(World& world);
};

}  // namespace Engine
