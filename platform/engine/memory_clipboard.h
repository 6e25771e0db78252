#pragma once
// A clipboard that lives in one world's memory, for tests and headless runs.

#include <string>

#include "platform/engine/clipboard.h"

namespace Engine {

class MemoryClipboard : public Clipboard {
  public:
    std::string GetText() override { return _text; }
    void SetText(const std::string& utf8) override { _text = utf8; }

  private:
    std::string _text;
};

}  // namespace Engine
