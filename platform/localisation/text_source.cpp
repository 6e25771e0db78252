/*
 * Connects a TextSource to a world, both as a service and as the translate function of its
 * interface texts, and offers helpers that fill values into patterns. LocalisedFormat translates
 * at once and returns finished text, while FormattedSource leaves the translation for later.
 */
#include "platform/localisation/text_source.h"

#include "platform/engine/ui/text_translation.h"
#include "platform/engine/world.h"

namespace Localisation {

void TextSource::Install(Engine::World& world, std::shared_ptr<TextSource> source) {
    // Taken before the move empties source. The translate function keeps only this pointer, so the
    // source must live as long as texts are translated through it.
    TextSource* raw = source.get();
    world.SetService<TextSource>(std::move(source));
    world.GetOrCreate<Engine::TextTranslation>().translate =
        raw ? std::function<const std::string&(const std::string&)>(
                  [raw](const std::string& english) -> const std::string& { return raw->Text(english); })
            : nullptr;
}

// May return english itself, so the caller's string must outlive the reference.
const std::string& Localised(Engine::World& world, const std::string& english) {
    auto* source = world.GetService<TextSource>();
    return source ? source->Text(english) : english;
}

}  // namespace Localisation

namespace Localisation {

std::string LocalisedFormat(Engine::World& world, const std::string& pattern, const std::string& value) {
    std::string text = Localised(world, pattern);
    // Only the first {0} is replaced: "You won {0}" with "50" gives "You won 50". A pattern
    // without one stays as it is.
    if (auto at = text.find("{0}"); at != std::string::npos)
        text.replace(at, 3, value);
    return text;
}

std::string FormattedSource(const std::string& pattern, const std::string& value) {
    return Engine::TextTranslation::WithValues(pattern, {value});
}

std::string FormattedSource(const std::string& pattern, const std::vector<std::string>& values) {
    return Engine::TextTranslation::WithValues(pattern, values);
}

std::string LocalisedFormat(const std::string& pattern, const std::string& value) {
    if (Engine::World* world = Engine::World::Current())
        return LocalisedFormat(*world, pattern, value);
    std::string text = pattern;
    if (auto at = text.find("{0}"); at != std::string::npos)
        text.replace(at, 3, value);
    return text;
}

}  // namespace Localisation
