/*
 * Keeps text values by key, in memory or sealed in one file, and picks which store is used. The
 * encrypted store gets its key in the constructor but puts off reading the values until the first
 * Get, Set or Delete calls Load. From then on Get answers from the map in memory, while a change
 * seals the whole map again and replaces the file through WriteFileAtomically. Without a key Load
 * fails, so Get finds nothing and Set and Delete return false.
 */
#include "platform/engine/protected_store.h"

#include <sodium.h>

#include <fstream>
#include <sstream>

#include "platform/engine/json_utility.h"
#include "platform/engine/log.h"
#include "platform/engine/preference_store.h"
#include "platform/engine/secret_service_store.h"

namespace Engine {

namespace fs = std::filesystem;

std::optional<std::string> MemoryProtectedStore::Get(const std::string& key) {
    auto found = _values.find(key);
    if (found == _values.end())
        return std::nullopt;
    return found->second;
}

bool MemoryProtectedStore::Set(const std::string& key, const std::string& value) {
    _values[key] = value;
    return true;
}

bool MemoryProtectedStore::Delete(const std::string& key) {
    _values.erase(key);
    return true;
}

namespace {
// A file that cannot be opened gives nullopt and an empty one an empty string, so callers can tell
// them apart. Binary mode keeps key and cipher bytes unchanged.
std::optional<std::string> ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return std::nullopt;
    std::stringstream buffer;
    buffer << in.rdbuf();
    return buffer.str();
}
}  // namespace

// The log is held by reference, so it must outlive the store.
EncryptedFileStore::EncryptedFileStore(fs::path folder, Log& log) : _folder(std::move(folder)), _log(log) {
    // sodium_init returns 1 when the library is already running, so only a negative result is a
    // failure.
    if (sodium_init() < 0) {
        _log.Write("Protected values unavailable: the crypto library failed to start");
        return;
    }
    const fs::path keyFile = _folder / "protected.key";
    if (auto key = ReadAll(keyFile); key && key->size() == crypto_secretbox_KEYBYTES) {
        _key = *key;
    } else if (!fs::exists(keyFile)) {
        std::string fresh(crypto_secretbox_KEYBYTES, '\0');
        randombytes_buf(fresh.data(), fresh.size());
        // The key is adopted only once it is on disk: values sealed with a key that was never
        // written could not be opened by the next run.
        const std::string error = WriteFileAtomically(keyFile, fresh, /*privateFile=*/true);
        if (error.empty())
            _key = fresh;
        else
            _log.Write("Protected values are not kept: " + error);
    } else {
        // A key file of the wrong size, or one that cannot be read, is left in place, because
        // replacing it would make the stored values unreadable for good.
        _log.Write("Protected values unavailable: " + keyFile.string() +
                   " is damaged; delete it to start afresh");
    }
}

// False means only that there is no key. Absent or unusable values give true with an empty map,
// and _loaded keeps the file from being read again.
bool EncryptedFileStore::Load() {
    if (_loaded)
        return true;
    if (_key.empty())
        return false;
    const fs::path file = _folder / "protected.bin";
    auto sealed = ReadAll(file);
    if (!sealed) {
        _loaded = true;  // nothing stored yet
        return true;
    }
    // Anything shorter than 24 + 16 = 40 bytes would make the unsigned subtractions below wrap
    // around.
    if (sealed->size() < crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES) {
        _log.Write("Protected values damaged: " + file.string() + " is too short; they are ignored");
        _loaded = true;
        return true;
    }
    // The nonce comes first, then the sealed text with its MAC: a file of 100 bytes holds 76 bytes
    // of cipher, which open to 60 bytes of JSON.
    const auto* nonce = reinterpret_cast<const unsigned char*>(sealed->data());
    const auto* cipher = nonce + crypto_secretbox_NONCEBYTES;
    const std::size_t cipherLength = sealed->size() - crypto_secretbox_NONCEBYTES;
    std::string plain(cipherLength - crypto_secretbox_MACBYTES, '\0');
    if (crypto_secretbox_open_easy(reinterpret_cast<unsigned char*>(plain.data()), cipher, cipherLength,
                                   nonce, reinterpret_cast<const unsigned char*>(_key.data())) != 0) {
        _log.Write("Protected values damaged: " + file.string() +
                   " does not open with its key; they are ignored");
        _loaded = true;
        return true;
    }
    if (auto values = JsonUtility::TryFromJson<std::map<std::string, std::string>>(plain))
        _values = *values;
    _loaded = true;
    return true;
}

bool EncryptedFileStore::Store() {
    const std::string plain = JsonUtility::ToJson(_values);
    std::string sealed(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES + plain.size(), '\0');
    auto* nonce = reinterpret_cast<unsigned char*>(sealed.data());
    // Every save draws a new nonce, since using one twice under the same key breaks the
    // encryption. It is stored unsealed at the front because Load needs it to open the rest.
    randombytes_buf(nonce, crypto_secretbox_NONCEBYTES);
    crypto_secretbox_easy(nonce + crypto_secretbox_NONCEBYTES,
                          reinterpret_cast<const unsigned char*>(plain.data()), plain.size(), nonce,
                          reinterpret_cast<const unsigned char*>(_key.data()));
    const std::string error = WriteFileAtomically(_folder / "protected.bin", sealed, /*privateFile=*/true);
    if (!error.empty()) {
        _log.Write("Protected value not saved: " + error);
        return false;
    }
    return true;
}

std::optional<std::string> EncryptedFileStore::Get(const std::string& key) {
    if (!Load())
        return std::nullopt;
    auto found = _values.find(key);
    if (found == _values.end())
        return std::nullopt;
    return found->second;
}

bool EncryptedFileStore::Set(const std::string& key, const std::string& value) {
    if (!Load())
        return false;
    // This copy puts the map back when the write fails, so that Get does not return a value the
    // file lacks.
    auto previous = _values;
    _values[key] = value;
    if (Store())
        return true;
    _values = std::move(previous);
    return false;
}

bool EncryptedFileStore::Delete(const std::string& key) {
    if (!Load())
        return false;
    // Deleting an absent key succeeds without rewriting the file.
    if (_values.erase(key) == 0)
        return true;
    return Store();
}

std::unique_ptr<ProtectedStore> OpenProtectedStore(const fs::path& dataDir, Log& log) {
    if (auto service = SecretServiceStore::Open(dataDir.string()))
        return service;
    return std::make_unique<EncryptedFileStore>(dataDir, log);
}

}  // namespace Engine
