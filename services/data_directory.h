#pragma once
// Where the game keeps its files on this machine, for the client and for tavrin-server alike:
// --data-dir, else TAVRIN_DATA_DIR, else $XDG_DATA_HOME/tavrin, else ~/.local/share/tavrin.

#include <filesystem>
#include <string>

namespace Tavrin::Services {

std::filesystem::path ResolveDataDirectory(const std::string& fromCommandLine);

}  // namespace Tavrin::Services
