/*
 * Holds int, float and string preferences in memory and keeps them in one JSON file. The
 * constructor loads the file, or starts empty when it is absent or damaged. Setters and deletions
 * touch memory only and mark the store dirty; Save then serializes the whole map and replaces the
 * file through WriteFileAtomically. After a failed save, SaveIfDirty waits for another change
 * before it tries again.
 */
#include "platform/engine/preference_store.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <fstream>
#include <sstream>

#include "platform/engine/json_utility.h"
#include "platform/engine/log.h"

namespace Engine {

namespace fs = std::filesystem;

// Writes a temporary file beside the target, flushes it and renames it over the target, so readers
// find either the old content or the new. Returns an empty string on success, otherwise the
// reason.
std::string WriteFileAtomically(const fs::path& path, const std::string& text, bool privateFile) {
    // The result is not checked: if the folder can't be made, the open below fails and reports it.
    std::error_code ec;
    if (path.has_parent_path())
        fs::create_directories(path.parent_path(), ec);
    // It sits in the target's folder because rename can't cross file systems. The process id keeps
    // two processes from writing the same temporary file.
    const fs::path temp = path.string() + ".tmp" + std::to_string(::getpid());
    // The mode is given when the file is created, and the rename carries it over to the target.
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, privateFile ? 0600 : 0644);
    if (fd < 0)
        return "cannot create " + temp.string() + ": " + std::strerror(errno);
    const char* data = text.data();
    std::size_t left = text.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, data, left);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            // The reason is copied first, since close and unlink may overwrite errno.
            const std::string reason = std::strerror(errno);
            ::close(fd);
            ::unlink(temp.c_str());
            return "cannot write " + temp.string() + ": " + reason;
        }
        // A write may accept only part of the data: if 4096 of 10000 bytes go out, the loop
        // continues at offset 4096 with 5904 left.
        data += n;
        left -= static_cast<std::size_t>(n);
    }
    // The data has to be on disk before the rename, or a crash could leave the target's name on an
    // incomplete file.
    if (::fsync(fd) != 0 || ::close(fd) != 0) {
        const std::string reason = std::strerror(errno);
        ::unlink(temp.c_str());
        return "cannot flush " + temp.string() + ": " + reason;
    }
    if (::rename(temp.c_str(), path.c_str()) != 0) {
        const std::string reason = std::strerror(errno);
        ::unlink(temp.c_str());
        return "cannot replace " + path.string() + ": " + reason;
    }
    // Make the rename itself durable.
    const fs::path folder = path.has_parent_path() ? path.parent_path() : fs::path(".");
    // Failure here is ignored, because the new file is already in place.
    const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return {};
}

namespace {
// Parses the file form {"key":{"i":1}|{"f":0.5}|{"s":"text"},...}; throws JsonError when damaged.
std::map<std::string, std::variant<int, float, std::string>> ParsePrefs(const std::string& text) {
    const Json tree = JsonUtility::Parse(text);
    if (!tree.is_object())
        throw JsonError("the top level is not an object");
    std::map<std::string, std::variant<int, float, std::string>> values;
    for (const auto& [key, entry] : tree.items()) {
        // Exactly one member is required, so the type tag is unambiguous and begin() below is
        // valid: {"i":1} passes, while {} and {"i":1,"f":2} don't.
        if (!entry.is_object() || entry.size() != 1)
            throw JsonError("entry '" + key + "' is malformed");
        const auto only = entry.begin();
        const std::string& type = only.key();
        const Json& value = only.value();
        if (type == "i" && value.is_number_integer()) {
            // Fetched as 64 bits so that 3000000000, for instance, is rejected rather than
            // narrowed to a wrong int.
            const auto v = value.get<std::int64_t>();
            if (v < INT32_MIN || v > INT32_MAX)
                throw JsonError("entry '" + key + "' is out of range");
            values[key] = static_cast<int>(v);
        } else if (type == "f" && value.is_number()) {
            // Whole numbers are accepted as well, so {"f":2} loads as 2.0.
            values[key] = value.get<float>();
        } else if (type == "s" && value.is_string()) {
            values[key] = value.get<std::string>();
        } else {
            throw JsonError("entry '" + key + "' has an unknown type");
        }
    }
    return values;
}
}  // namespace

PreferenceStore::PreferenceStore(fs::path file, Log& log)
    : _file(std::move(file)), _opened(OpenResult::Fresh) {
    // With an error code, exists doesn't throw. A path that can't be checked counts as absent and
    // leaves the store Fresh, as does an empty path.
    std::error_code ec;
    if (!fs::exists(_file, ec))
        return;
    std::ifstream in(_file, std::ios::binary);
    std::stringstream buffer;
    buffer << in.rdbuf();
    // Taken when the file can't be opened; it stays where it is, unlike one whose text fails to
    // parse.
    if (!in.good() && !in.eof()) {
        log.Write("Preferences unreadable: " + _file.string() + "; using defaults for this run");
        _opened = OpenResult::Damaged;
        return;
    }
    try {
        _values = ParsePrefs(buffer.str());
        _opened = OpenResult::Loaded;
    } catch (const JsonError& e) {
        // Keep the damaged file for inspection; a new one is written on the next save.
        const auto stamp = std::chrono::duration_cast<std::chrono::seconds>(
                               std::chrono::system_clock::now().time_since_epoch())
                               .count();
        // The seconds in the name keep copies set aside at different times apart.
        _setAside = _file.string() + ".damaged-" + std::to_string(stamp);
        // If the rename fails, _setAside is cleared, so a non-empty path means that a copy was
        // really moved.
        fs::rename(_file, _setAside, ec);
        if (ec)
            _setAside.clear();
        log.Write("Preferences damaged (" + std::string(e.what()) + "): " +
                  (_setAside.empty() ? "could not set the file aside; "
                                     : "set aside as " + _setAside.string() + "; ") +
                  "using defaults");
        _opened = OpenResult::Damaged;
        _values.clear();
    }
}

// Types aren't converted: a key stored as a float or string yields the default here, just as a
// missing key does. The other getters follow the same rule.
int PreferenceStore::GetInt(const std::string& key, int defaultValue) const {
    auto found = _values.find(key);
    if (found == _values.end())
        return defaultValue;
    const int* v = std::get_if<int>(&found->second);
    return v ? *v : defaultValue;
}

float PreferenceStore::GetFloat(const std::string& key, float defaultValue) const {
    auto found = _values.find(key);
    if (found == _values.end())
        return defaultValue;
    const float* v = std::get_if<float>(&found->second);
    return v ? *v : defaultValue;
}

std::string PreferenceStore::GetString(const std::string& key, const std::string& defaultValue) const {
    auto found = _values.find(key);
    if (found == _values.end())
        return defaultValue;
    const std::string* v = std::get_if<std::string>(&found->second);
    return v ? *v : defaultValue;
}

// Clearing the failure flag is what lets SaveIfDirty try again after a failed save.
void PreferenceStore::Changed() {
    _dirty = true;
    _lastSaveFailed = false;
}

void PreferenceStore::SetInt(const std::string& key, int value) {
    _values[key] = value;
    Changed();
}

void PreferenceStore::SetFloat(const std::string& key, float value) {
    _values[key] = value;
    Changed();
}

void PreferenceStore::SetString(const std::string& key, const std::string& value) {
    _values[key] = value;
    Changed();
}

void PreferenceStore::DeleteKey(const std::string& key) {
    // Removing an absent key leaves the store clean and causes no write.
    if (_values.erase(key) > 0)
        Changed();
}

void PreferenceStore::DeleteAll() {
    _values.clear();
    Changed();
}

// Writes the form ParsePrefs reads, so the two must change together. A float volume of 0.5 becomes
// {"volume":{"f":0.5}}; the tag keeps a float of 2 from coming back as an int.
std::string PreferenceStore::Serialize() const {
    Json tree = Json::object();
    for (const auto& [key, value] : _values) {
        if (const int* i = std::get_if<int>(&value))
            tree[key] = {{"i", *i}};
        else if (const float* f = std::get_if<float>(&value))
            tree[key] = {{"f", JsonUtility::ToTree(*f)}};
        else
            tree[key] = {{"s", std::get<std::string>(value)}};
    }
    return tree.dump();
}

bool PreferenceStore::Save(Log& log) {
    // A store without a path lives in memory only, so saving counts as done.
    if (_file.empty()) {
        _dirty = false;
        return true;
    }
    const std::string error = WriteFileAtomically(_file, Serialize());
    if (!error.empty()) {
        log.Write("Preferences not saved (" + error +
                  "); they stay in memory and are saved after the next change");
        // _dirty stays set, so the unsaved changes are still known.
        _lastSaveFailed = true;
        return false;
    }
    _dirty = false;
    _lastSaveFailed = false;
    return true;
}

void PreferenceStore::SaveIfDirty(Log& log) {
    // Without the failure test, a lasting fault such as a full disk would be retried and logged on
    // every call. Calling Save directly still makes an attempt.
    if (_dirty && !_lastSaveFailed)
        Save(log);
}

}  // namespace Engine
