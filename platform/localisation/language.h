#pragma once
// The languages the game is written in, with the names kept in preferences and the stems of
// their string tables (assets/strings/<stem>.json).

#include <optional>
#include <string>
#include <string_view>

namespace Localisation {

enum class Language { English, Italian, Japanese, Chinese };

inline constexpr Language ALL_LANGUAGES[] = {Language::English, Language::Italian, Language::Japanese,
                                             Language::Chinese};

// "English", "Italian", "Japanese", "Chinese".
std::string LanguageName(Language language);
// The language of a name from LanguageName; none for any other text.
std::optional<Language> LanguageNamed(std::string_view name);
// "en", "it", "ja", "zh".
std::string TableStem(Language language);

}  // namespace Localisation
