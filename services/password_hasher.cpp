#include "services/password_hasher.h"

#include <sodium.h>

#include <mutex>
#include <stdexcept>

#include "services/service_config.h"

namespace Tavrin::Services {

PasswordHasher::PasswordHasher(const ServiceConfig& config)
    : _ops(config.passwordOps), _memory(config.passwordMemory) {}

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
    // Made at the first need rather than at start: a hash holds its memory cost (64 MiB) while it
    // runs, and a server that only ever sees guests never needs it.
    std::call_once(_dummyMade, [this] { _dummy = Hash("not a password of anyone"); });
    (void)Verify(_dummy, password);
}

}  // namespace Tavrin::Services
