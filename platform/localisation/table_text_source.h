#pragma once
// The localisation over string tables: one JSON object per language mapping each English source
// to its text. The English table is the list of the game's texts; a text missing from another
// language's table (or a table missing or broken) shows in English, with one log line per
// missing text. Tables are read once, when first needed. The adapters decide where tables come
// from: the packaged files (PackagedTextSource) or tables given in code (FixedTextSource).

#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>

#include "platform/localisation/text_source.h"

namespace Localisation {

class TableTextSource : public TextSource {
  public:
    // The JSON text of a language's table; none when it has none.
    using TableReader = std::function<std::optional<std::string>(Language)>;
    using LogLine = std::function<void(const std::string&)>;

    TableTextSource(TableReader reader, LogLine log);

    Language CurrentLanguage() const override { return _language; }
    void SetCurrentLanguage(Language language) override;
    const std::string& Text(const std::string& english) override;

    // Every English source, in order (for checks of the tables).
    std::set<std::string> Sources();

  private:
    using Table = std::unordered_map<std::string, std::string>;
    const Table& TableOf(Language language);

    TableReader _reader;
    LogLine _log;
    Language _language = Language::English;
    std::map<Language, Table> _tables;
    std::set<std::pair<Language, std::string>> _reported;
};

}  // namespace Localisation
