#pragma once
// Where a client keeps its files: --data-dir, else TAVRIN_DATA_DIR, else $XDG_DATA_HOME/tavrin,
// else ~/.local/share/tavrin.

#include <filesystem>
#include <string>

namespace Engine {

std::filesystem::path ResolveDataDirectory(const std::string& fromCommandLine);

// Creates the folder and checks that a file can be written there; the reason when not.
std::string PrepareDataDirectory(const std::filesystem::path& folder);

}  // namespace Engine
