#pragma once

// Local settings of the device (not title data). Only the settings panel reads and writes them.
class Settings {
  public:
    // Kept in preference "IncludeEight", default true. It does not change the deck.
    static bool IncludeEight();
    static void SetIncludeEight(bool value);
};
