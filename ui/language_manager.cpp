/*
 * Switches the world's text language and remembers the choice by name in the preferences, from
 * which Restore picks it up at the next start.
 */
#include "ui/language_manager.h"

#include "platform/engine/preference_store.h"
#include "platform/engine/world.h"
#include "platform/localisation/packaged_text_source.h"
#include "platform/localisation/text_source.h"

void LanguageManager::SetLanguage(Engine::World& world, Localisation::Language language) {
    world.Prefs().SetString(LANGUAGE, Localisation::LanguageName(language));
    world.Prefs().Save(world.GetLog());
    if (auto* source = world.GetService<Localisation::TextSource>())
        source->SetCurrentLanguage(language);
}

void LanguageManager::Restore(Engine::World& world, const std::string& chosen) {
    // Must come first: the fallback below dereferences the service without a check.
    if (!world.GetService<Localisation::TextSource>())
        Localisation::TextSource::Install(world, Localisation::PackagedTextSource::Make(world));
    if (auto language = Localisation::LanguageNamed(chosen)) {
        SetLanguage(world, *language);
        return;
    }
    // This path leaves the preference unwritten, so falling back to English is not recorded as the
    // player's choice.
    const auto kept = Localisation::LanguageNamed(world.Prefs().GetString(LANGUAGE));
    world.GetService<Localisation::TextSource>()->SetCurrentLanguage(
        kept.value_or(Localisation::Language::English));
}
