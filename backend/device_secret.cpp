/*
 * Returns the stored guest key when it has the expected shape, and otherwise makes a new one,
 * tries to store it and returns it.
 */
#include "backend/device_secret.h"

#include <sodium.h>

#include <algorithm>

#include "platform/engine/log.h"
#include "platform/engine/protected_store.h"
#include "platform/engine/world.h"

namespace {

// Matches what sodium_bin2hex writes for 16 bytes; a stored text of another length, or with
// upper-case digits, is replaced by a new secret.
bool LooksLikeSecret(const std::string& text) {
    return text.size() == 32 && std::all_of(text.begin(), text.end(), [](char c) {
               return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
           });
}

}  // namespace

std::string DeviceSecret::Get(Engine::World& world) {
    auto& store = world.Protected();
    if (auto stored = store.Get(KEY); stored && LooksLikeSecret(*stored))
        return *stored;
    // sodium_init returns 1 when the library is already running, so only a negative result is a
    // failure.
    if (sodium_init() < 0)
        throw std::runtime_error("libsodium cannot start");
    unsigned char bytes[16];
    randombytes_buf(bytes, sizeof bytes);
    // Two digits for each of the 16 bytes and the closing zero: 33 characters.
    char hex[sizeof bytes * 2 + 1];
    sodium_bin2hex(hex, sizeof hex, bytes, sizeof bytes);
    std::string secret(hex);
    if (!store.Set(KEY, secret))
        world.GetLog().Write("The device secret cannot be kept; the next run will log in as a new guest");
    return secret;
}
