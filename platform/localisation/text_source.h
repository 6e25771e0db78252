#pragma once
// The localisation interface: the current language, the text shown for an English source (the
// English texts of the game are the keys), and an event when the language changes. One per
// world, as a service; the client installs the packaged tables, tests a fixed set.

#include <string>
#include <vector>

#include "platform/engine/event.h"
#include "platform/engine/fwd.h"
#include "platform/localisation/language.h"

namespace Localisation {

class TextSource {
  public:
    virtual ~TextSource() = default;

    virtual Language CurrentLanguage() const = 0;
    // Changes the language and raises LanguageChanged; setting the current one does nothing.
    virtual void SetCurrentLanguage(Language language) = 0;
    // The source in the current language. The source itself when it is not one of the game's
    // texts (a name, a server's message) or has no translation yet; never empty for a
    // non-empty source.
    virtual const std::string& Text(const std::string& english) = 0;

    Engine::Event<Language>& LanguageChanged() { return _languageChanged; }

    // Makes source the world's localisation and lets every text of its interface show its
    // English source in the current language.
    static void Install(Engine::World& world, std::shared_ptr<TextSource> source);

  private:
    Engine::Event<Language> _languageChanged;
};

// The world's text for an English source: the source itself when no localisation is installed.
const std::string& Localised(Engine::World& world, const std::string& english);
// A text with a number or a name in it: the pattern ("You won {0}") in the current language,
// with {0} replaced by value. Shown as made: a change of language re-labels it when its owner
// next sets it.
std::string LocalisedFormat(Engine::World& world, const std::string& pattern, const std::string& value);
// The same in the world whose code runs now (Engine::World::Current); English without one.
std::string LocalisedFormat(const std::string& pattern, const std::string& value);
// What an Engine::Text is given for a pattern with a value: it shows the pattern in the current
// language at each layout, so a change of language re-labels it at once.
std::string FormattedSource(const std::string& pattern, const std::string& value);
std::string FormattedSource(const std::string& pattern, const std::vector<std::string>& values);

}  // namespace Localisation
