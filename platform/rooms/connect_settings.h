#pragma once
#include <map>
#include <string>

namespace Rooms {

// What a client gives when it connects: only clients with the same game version meet, and the
// authentication values ("username", "token") are checked by the service.
struct ConnectSettings {
    std::string GameVersion;
    std::map<std::string, std::string> AuthValues;
};

}  // namespace Rooms
