#pragma once
// The store of protected values (the remembered password, the device secret). On a desktop
// session it is the desktop secret service; without one, a file encrypted with a key that
// only the user can read. Tests use the in-memory store.

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>

namespace Engine {

class Log;

class ProtectedStore {
  public:
    virtual ~ProtectedStore() = default;
    virtual std::optional<std::string> Get(const std::string& key) = 0;
    // False (the value is not kept) when the store cannot be written.
    virtual bool Set(const std::string& key, const std::string& value) = 0;
    virtual bool Delete(const std::string& key) = 0;
    virtual std::string Kind() const = 0;
};

class MemoryProtectedStore : public ProtectedStore {
  public:
    std::optional<std::string> Get(const std::string& key) override;
    bool Set(const std::string& key, const std::string& value) override;
    bool Delete(const std::string& key) override;
    std::string Kind() const override { return "memory"; }

  private:
    std::map<std::string, std::string> _values;
};

// Values in <folder>/protected.bin, sealed with a secret key kept in <folder>/protected.key
// (both readable by the owner only).
class EncryptedFileStore : public ProtectedStore {
  public:
    EncryptedFileStore(std::filesystem::path folder, Log& log);
    std::optional<std::string> Get(const std::string& key) override;
    bool Set(const std::string& key, const std::string& value) override;
    bool Delete(const std::string& key) override;
    std::string Kind() const override { return "encrypted file"; }

  private:
    bool Load();
    bool Store();

    std::filesystem::path _folder;
    Log& _log;
    std::string _key;  // empty when it could not be read or made
    std::map<std::string, std::string> _values;
    bool _loaded = false;
};

// The desktop secret service when a session bus answers, else the encrypted file.
std::unique_ptr<ProtectedStore> OpenProtectedStore(const std::filesystem::path& dataDir, Log& log);

}  // namespace Engine
