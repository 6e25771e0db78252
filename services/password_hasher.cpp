#include "services/password_hasher.h"

#include <sodium.h>

#include <stdexcept>

#include "services/service_config.h"

namespace Tavrin::Services {

PasswordHasher::PasswordHasher(const ServiceConfig& config)
    : _ops(config.passwordOps), _memory(config.passwordMemory) {
    _dummy = Hash("not a password of anyone");
}

std::string PasswordHasher::Hash(std::string_view password) const {
    char out[crypto_pwhash_argon2id_STRBYTES];
    if (crypto_pwhash_argon2id_str(out, password.data(), password.size(), _ops, _memory) != 0)
        throw std::runtime_error("password hashing ran out of memory");
    return out;
}

bool PasswordHasher::Verify(const std::string& hash, std::string_view password) const {
    return crypto_pwhash_argon2id_str_verify(hash.c_str(), password.data(), password.size()) == 0;
}

void PasswordHasher::VerifyDummy(std::string_view password) const {
    (void)Verify(_dummy, password);
}

}  // namespace Tavrin::Services
