#pragma once
// The guest log-in's device id: a random 128-bit secret made at first use and kept in the
// protected-value store, rather than the machine id, which every user of a desktop can read and
// which all of them share. The server keeps only its hash.

#include <string>

namespace Engine {
class ProtectedStore;
}

namespace Tavrin::Platform {

class DeviceSecret {
  public:
    static constexpr const char* KEY = "DeviceSecret";

    // The stored secret, or a new one (stored when the store can keep it).
    static std::string Get(Engine::ProtectedStore& store);
};

}  // namespace Tavrin::Platform
