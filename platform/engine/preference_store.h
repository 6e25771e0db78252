#pragma once
// The per-device key-value preference store: int, float and text values kept in one file of
// the data directory. Saving writes a temporary file, flushes it and renames it over the old
// one, so a crash never leaves a half-written file. A damaged file is set aside (never
// overwritten) and reported, and the game goes on with defaults. Without a file the store
// lives in memory only (tests, the simulator).

#include <filesystem>
#include <map>
#include <string>
#include <variant>

namespace Engine {

class Log;

class PreferenceStore {
  public:
    enum class OpenResult { Memory, Fresh, Loaded, Damaged };

    PreferenceStore() = default;
    // Reads the file if it exists; a damaged one is renamed aside with a log line.
    PreferenceStore(std::filesystem::path file, Log& log);

    int GetInt(const std::string& key, int defaultValue = 0) const;
    float GetFloat(const std::string& key, float defaultValue = 0) const;
    std::string GetString(const std::string& key, const std::string& defaultValue = "") const;
    void SetInt(const std::string& key, int value);
    void SetFloat(const std::string& key, float value);
    void SetString(const std::string& key, const std::string& value);
    bool HasKey(const std::string& key) const { return _values.count(key) > 0; }
    void DeleteKey(const std::string& key);
    void DeleteAll();

    // Writes the file now; false (with a log line) when it cannot be written.
    bool Save(Log& log);
    // Saves when something changed since the last save; a failed save is retried after the next change.
    void SaveIfDirty(Log& log);

    const std::filesystem::path& File() const { return _file; }
    OpenResult Opened() const { return _opened; }
    const std::filesystem::path& SetAsidePath() const { return _setAside; }

    // The file's text form; exposed for tests and tools.
    std::string Serialize() const;

  private:
    using Value = std::variant<int, float, std::string>;
    void Changed();

    std::filesystem::path _file;
    std::filesystem::path _setAside;
    std::map<std::string, Value> _values;
    OpenResult _opened = OpenResult::Memory;
    bool _dirty = false;
    bool _lastSaveFailed = false;
};

// Writes text to path atomically: a temporary file in the same folder, flushed, then renamed.
// Returns an empty string on success, else the reason.
std::string WriteFileAtomically(const std::filesystem::path& path, const std::string& text,
                                bool privateFile = false);

}  // namespace Engine
