/*
 * Looks texts up in per-language tables that TableOf loads on first use and keeps. Text asks the
 * English table whether a source belongs to the game, then the current language's table for its
 * translation, and falls back to the source itself.
 */
#include "platform/localisation/table_text_source.h"

#include <nlohmann/json.hpp>

namespace Localisation {

TableTextSource::TableTextSource(TableReader reader, LogLine log)
    : _reader(std::move(reader)), _log(std::move(log)) {}

void TableTextSource::SetCurrentLanguage(Language language) {
    if (language == _language)
        return;
    // Stored before the event, so handlers that ask for texts already get the new language.
    _language = language;
    LanguageChanged().Invoke(language);
}

const TableTextSource::Table& TableTextSource::TableOf(Language language) {
    if (auto found = _tables.find(language); found != _tables.end())
        return found->second;
    // The entry is made before reading, so a failed load stays as an empty table and is neither
    // retried nor logged again. Map references survive later insertions, which Text relies on
    // while holding two tables.
    Table& table = _tables[language];
    const std::string name = LanguageName(language);
    const std::optional<std::string> text = _reader ? _reader(language) : std::nullopt;
    if (!text) {
        if (_log)
            _log("no " + name + " string table; its texts show in English");
        return table;
    }
    // With exceptions off, broken JSON yields a discarded value, which is not an object.
    const auto json = nlohmann::json::parse(*text, nullptr, false);
    if (!json.is_object()) {
        if (_log)
            _log("the " + name + " string table is not a JSON object; its texts show in English");
        return table;
    }
    for (const auto& [source, value] : json.items())
        if (value.is_string() && !value.get_ref<const std::string&>().empty())
            table.emplace(source, value.get<std::string>());
    return table;
}

const std::string& TableTextSource::Text(const std::string& english) {
    if (english.empty() || _language == Language::English)
        return english;
    // Only the game's own texts are looked up: names and servers' messages pass as they are.
    const Table& sources = TableOf(Language::English);
    // Without a usable English table, every source passes unchanged.
    if (sources.find(english) == sources.end())
        return english;
    const Table& table = TableOf(_language);
    if (auto found = table.find(english); found != table.end())
        return found->second;
    // The insertion succeeds only once per language and source, which limits the log to one line
    // for each.
    if (_reported.emplace(_language, english).second && _log)
        _log("no " + LanguageName(_language) + " text for \"" + english + "\"; showing the English one");
    return english;
}

std::set<std::string> TableTextSource::Sources() {
    std::set<std::string> sources;
    for (const auto& [source, text] : TableOf(Language::English))
        sources.insert(source);
    return sources;
}

}  // namespace Localisation
