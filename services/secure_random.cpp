/*
 * Draws random secrets and hashes them with libsodium, with both results passing through Hex to
 * become text.
 */
#include "services/secure_random.h"

#include <sodium.h>

#include <vector>

namespace Tavrin::Services {

std::string SecureRandom::Hex(const unsigned char* data, std::size_t size) {
    // sodium_bin2hex also writes a closing NUL, so 32 bytes need 65 characters here; pop_back then
    // leaves the 64 digits.
    std::string text(size * 2 + 1, '\0');
    sodium_bin2hex(text.data(), text.size(), data, size);
    text.pop_back();
    return text;
}

std::string SecureRandom::Token(std::size_t bytes) {
    std::vector<unsigned char> data(bytes);
    randombytes_buf(data.data(), data.size());
    return Hex(data.data(), data.size());
}

std::string SecureRandom::Hash(std::string_view secret) {
    unsigned char digest[32];
    // No key is given, so equal secrets give equal hashes and a hash can serve as a lookup key.
    crypto_generichash(digest, sizeof digest, reinterpret_cast<const unsigned char*>(secret.data()),
                       secret.size(), nullptr, 0);
    return Hex(digest, sizeof digest);
}

}  // namespace Tavrin::Services
