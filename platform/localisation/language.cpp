/*
 * Turns a language into its name or table stem, and finds it again by comparing a text with the
 * names of ALL_LANGUAGES; a language left out of that list cannot be found by name.
 */
#include "platform/localisation/language.h"

namespace Localisation {

std::string LanguageName(Language language) {
    switch (language) {
        case Language::English:
            return "English";
        case Language::Italian:
            return "Italian";
        case Language::Japanese:
            return "Japanese";
        case Language::Chinese:
            return "Chinese";
    }
    // Reached only by a value outside the enumerators.
    return "English";
}

std::optional<Language> LanguageNamed(std::string_view name) {
    // The match is exact: "Italian" is found, "italian" is not.
    for (Language language : ALL_LANGUAGES)
        if (LanguageName(language) == name)
            return language;
    return std::nullopt;
}

std::string TableStem(Language language) {
    switch (language) {
        case Language::English:
            return "en";
        case Language::Italian:
            return "it";
        case Language::Japanese:
            return "ja";
        case Language::Chinese:
            return "zh";
    }
    return "en";
}

}  // namespace Localisation
