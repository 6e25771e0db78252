/*
 * Builds ready-made settings: Default sets the clock and the interactive hash cost over the values
 * in the struct, and ForTests changes only the cost.
 */
#include "services/service_config.h"

#include <sodium.h>

#include <chrono>

namespace Tavrin::Services {

ServiceConfig ServiceConfig::Default() {
    ServiceConfig config;
    config.now = [] {
        // The cast drops the fraction of a second, giving the whole seconds that the lifetimes are
        // counted in.
        return std::chrono::duration_cast<std::chrono::seconds>(
                   std::chrono::system_clock::now().time_since_epoch())
            .count();
    };
    config.passwordOps = crypto_pwhash_argon2id_OPSLIMIT_INTERACTIVE;
    config.passwordMemory = crypto_pwhash_argon2id_MEMLIMIT_INTERACTIVE;
    return config;
}

ServiceConfig ServiceConfig::ForTests() {
    // Keeps the real clock; a test that moves time replaces `now` itself.
    ServiceConfig config = Default();
    config.passwordOps = crypto_pwhash_argon2id_OPSLIMIT_MIN;
    config.passwordMemory = crypto_pwhash_argon2id_MEMLIMIT_MIN;
    return config;
}

}  // namespace Tavrin::Services
