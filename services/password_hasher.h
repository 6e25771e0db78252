#pragma once
// argon2id password hashes (libsodium) at the cost the configuration gives. Verify spends the same
// effort on an unknown account as on a known one, so timing does not tell which e-mails exist.

#include <mutex>
#include <string>
#include <string_view>

namespace Tavrin::Services {

struct ServiceConfig;

class PasswordHasher {
  public:
    explicit PasswordHasher(const ServiceConfig& config);

    std::string Hash(std::string_view password) const;
    bool Verify(const std::string& hash, std::string_view password) const;
    // Burns one verification's worth of time for an account that does not exist (the first call
    // also makes the hash it checks against).
    void VerifyDummy(std::string_view password) const;

  private:
    unsigned long long _ops;
    std::size_t _memory;
    mutable std::once_flag _dummyMade;
    mutable std::string _dummy;
};

}  // namespace Tavrin::Services
