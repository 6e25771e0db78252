#pragma once
// Random secrets and their stored form: tickets, device secrets and access tokens are kept only
// as BLAKE2b hashes, so a copy of the database lets nobody log in.

#include <cstddef>
#include <string>
#include <string_view>

namespace Tavrin::Services {

class SecureRandom {
  public:
    // `bytes` random bytes as lower-case hexadecimal.
    static std::string Token(std::size_t bytes);
    static std::string Hash(std::string_view secret);
    static std::string Hex(const unsigned char* data, std::size_t size);
};

}  // namespace Tavrin::Services
