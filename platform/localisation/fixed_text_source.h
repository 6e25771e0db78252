#pragma once
// String tables given in code, for tests: each language's JSON text, or none for a language
// without a table. Log lines are kept for the test to read.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/localisation/table_text_source.h"

namespace Localisation {

class FixedTextSource : public TableTextSource {
  public:
    explicit FixedTextSource(std::map<Language, std::string> tables)
        : TableTextSource(
              [this](Language language) -> std::optional<std::string> {
                  auto found = _tables.find(language);
                  if (found == _tables.end())
                      return std::nullopt;
                  return found->second;
              },
              [this](const std::string& line) { _lines.push_back(line); }),
          _tables(std::move(tables)) {}

    const std::vector<std::string>& LogLines() const { return _lines; }

  private:
    std::map<Language, std::string> _tables;
    std::vector<std::string> _lines;
};

}  // namespace Localisation
