#pragma once
// The language buttons of the settings panel: each sets the world's current language and keeps
// it in the preference "Language", so that the next run starts in it. Lives on the settings
// panel; Restore runs once at start, before the first scene.

#include <string>

#include "platform/engine/component.h"
#include "platform/localisation/language.h"

class LanguageManager : public Engine::Component {
  public:
    static constexpr const char* LANGUAGE = "Language";

    void SetEnglish() { SetLanguage(GetWorld(), Localisation::Language::English); }
    void SetItalian() { SetLanguage(GetWorld(), Localisation::Language::Italian); }
    void SetJapanese() { SetLanguage(GetWorld(), Localisation::Language::Japanese); }
    void SetChinese() { SetLanguage(GetWorld(), Localisation::Language::Chinese); }

    // Sets the language of the world's localisation (nothing without one) and keeps it.
    static void SetLanguage(Engine::World& world, Localisation::Language language);
    // Installs the packaged string tables when the world has no localisation yet, then switches
    // to chosen (a LanguageName, kept from now on) or else to the kept language (English when
    // none is kept or the kept name is unknown).
    static void Restore(Engine::World& world, const std::string& chosen = "");
};
