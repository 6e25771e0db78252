#pragma once
// The full-screen busy indicator: shown, animated, before a backend request and hidden when its
// completion arrives. Owned by the shared interface.

#include "ui/show_hidable.h"

class ProgressPanel : public ShowHidable {
  public:
    // The busy indicator goes when its request is answered, never on the back key.
    ProgressPanel() { closesOnBack = false; }
};
