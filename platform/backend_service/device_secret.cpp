/*
 * Hands out one lasting guest id: the stored value if it has the right length, otherwise 16 random
 * bytes written as 32 hex digits.
 */
#include "platform/backend_service/device_secret.h"

#include <sodium.h>

#include "platform/engine/protected_store.h"

namespace Tavrin::Platform {

std::string DeviceSecret::Get(Engine::ProtectedStore& store) {
    auto stored = store.Get(KEY);
    if (stored && stored->size() == 32)
        return *stored;
    // sodium_init returns 1 when already initialised, so only a negative result is a failure.
    if (sodium_init() < 0)
        return {};
    unsigned char bytes[16];
    randombytes_buf(bytes, sizeof bytes);
    char text[sizeof bytes * 2 + 1];
    sodium_bin2hex(text, sizeof text, bytes, sizeof bytes);
    store.Set(KEY, text);
    return text;
}

}  // namespace Tavrin::Platform
