#pragma once

#include <string>

#include "platform/engine/fwd.h"

// The guest account's key: 128 random bits made at first use and kept in the world's protected
// store, sent to the backend as the device id. Unlike a machine id it is not shared by the
// users of one computer nor readable by other programs of the user.
class DeviceSecret {
  public:
    static constexpr const char* KEY = "DeviceSecret";
    // 32 lower-case hex digits. When the protected store cannot keep a new secret, the run still
    // uses it (with a log line), and the next run will be a new guest.
    static std::string Get(Engine::World& world);
};
