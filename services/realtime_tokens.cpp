/*
 * Issues and checks tokens of the form "v1.<player id>.<expiry>.<mac>". Issue and Verify both call
 * Sign on the text before the last dot, so a change to any part of it breaks the match. No token
 * is stored: validity rests on the secret and the clock, so tokens survive a restart only if
 * LoadOrCreateSecret returns the same secret.
 */
#include "services/realtime_tokens.h"

#include <sodium.h>

#include <charconv>
#include <fstream>
#include <stdexcept>
#include <system_error>

#include "services/secure_random.h"
#include "services/service_config.h"

namespace Tavrin::Services {

std::string RealtimeTokens::LoadOrCreateSecret(const std::filesystem::path& dataDir) {
    auto file = dataDir / "realtime.key";
    std::string secret(crypto_auth_hmacsha256_KEYBYTES, '\0');
    {
        std::ifstream in(file, std::ios::binary);
        // A file shorter than the key counts as absent and is replaced, which invalidates tokens
        // signed with an earlier secret.
        if (in && in.read(secret.data(), secret.size()) &&
            in.gcount() == static_cast<std::streamsize>(secret.size()))
            return secret;
    }
    std::filesystem::create_directories(dataDir);
    randombytes_buf(secret.data(), secret.size());
    // Written beside the target and renamed at the end, so an interrupted write does not leave a
    // partial key under the final name.
    auto temporary = file;
    temporary += ".tmp";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(secret.data(), secret.size());
        // Forces buffered bytes out, so that a write error shows in the test below.
        out.flush();
        if (!out)
            throw std::runtime_error("cannot write " + temporary.string());
    }
    // Done before the rename, so the key already has its narrow permissions when it appears under
    // its final name.
    std::filesystem::permissions(temporary,
                                 std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    std::filesystem::rename(temporary, file);
    return secret;
}

std::string RealtimeTokens::Sign(const std::string& payload) const {
    unsigned char mac[crypto_auth_hmacsha256_BYTES];
    crypto_auth_hmacsha256_state state;
    // This form takes the key length, so it does not require a key of exactly 32 bytes.
    crypto_auth_hmacsha256_init(&state, reinterpret_cast<const unsigned char*>(_secret.data()),
                                _secret.size());
    crypto_auth_hmacsha256_update(&state, reinterpret_cast<const unsigned char*>(payload.data()),
                                  payload.size());
    crypto_auth_hmacsha256_final(&state, mac);
    return SecureRandom::Hex(mac, sizeof mac);
}

std::string RealtimeTokens::Issue(const std::string& playerId) const {
    std::string payload =
        "v1." + playerId + "." + std::to_string(_config.now() + _config.realtimeTokenLifetime);
    return payload + "." + Sign(payload);
}

std::optional<std::string> RealtimeTokens::Verify(const std::string& token) const {
    // Bounds the work before anything is hashed.
    if (token.size() > 256)
        return std::nullopt;
    auto last = token.rfind('.');
    if (last == std::string::npos)
        return std::nullopt;
    std::string payload = token.substr(0, last);
    std::string expected = Sign(payload);
    std::string given = token.substr(last + 1);
    // sodium_memcmp reads the same length from both sides, so the sizes are compared first. Its
    // time does not depend on where the texts differ.
    if (given.size() != expected.size() || sodium_memcmp(given.data(), expected.data(), given.size()) != 0)
        return std::nullopt;
    // payload: "v1.<player id>.<expiry>"
    auto first = payload.find('.');
    // Searching from the end allows dots in the id: "v1.a.b.900" gives the id "a.b" and the expiry
    // 900.
    auto second = payload.rfind('.');
    if (first == std::string::npos || second == first || payload.substr(0, first) != "v1")
        return std::nullopt;
    std::int64_t expiry = 0;
    auto text = payload.substr(second + 1);
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), expiry);
    // The `end` test refuses trailing characters such as "900x". A token whose expiry equals the
    // current time has already expired.
    if (error != std::errc() || end != text.data() + text.size() || expiry <= _config.now())
        return std::nullopt;
    return payload.substr(first + 1, second - first - 1);
}

}  // namespace Tavrin::Services
