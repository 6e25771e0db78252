#pragma once
// The title data: key to JSON text, configured by the operator and read by every client after
// log-in. A new database is seeded with the packaged defaults. Owned by ServerServices.

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace Tavrin::Services {

class Storage;

class TitleData {
  public:
    static constexpr std::size_t MAX_KEY = 64;
    static constexpr std::size_t MAX_VALUE = 256 * 1024;

    explicit TitleData(Storage& storage) : _storage(storage) {}

    // The stored entries among `keys` (every entry when `keys` is empty); absent keys are left out.
    std::map<std::string, std::string> Get(const std::vector<std::string>& keys) const;
    std::optional<std::string> GetOne(const std::string& key) const;
    std::vector<std::string> Keys() const;
    // Throws ServiceError(InvalidTitleData) for a text of the wrong shape.
    void Set(const std::string& key, const std::string& text);
    // Stores every <Key>.json of `folder` whose key is not stored yet; returns how many.
    int SeedFrom(const std::filesystem::path& folder);

  private:
    Storage& _storage;
};

}  // namespace Tavrin::Services
