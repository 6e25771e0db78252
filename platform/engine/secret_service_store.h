#pragma once
// Protected values in the desktop secret service (GNOME Keyring, KWallet and the like).

#include <memory>
#include <string>

#include "platform/engine/protected_store.h"

namespace Engine {

class SecretServiceStore : public ProtectedStore {
  public:
    // Null when no session bus or no secret service answers.
    static std::unique_ptr<SecretServiceStore> Open(const std::string& scope);

    std::optional<std::string> Get(const std::string& key) override;
    bool Set(const std::string& key, const std::string& value) override;
    bool Delete(const std::string& key) override;
    std::string Kind() const override { return "secret service"; }

  private:
    explicit SecretServiceStore(std::string scope) : _scope(std::move(scope)) {}
    std::string _scope;  // keeps the values of different data directories apart
};

}  // namespace Engine
