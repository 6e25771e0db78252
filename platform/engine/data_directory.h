#pragma once
// The client's check of its data directory (found with Tavrin::Services::ResolveDataDirectory).

#include <filesystem>
#include <string>

namespace Engine {

// Creates the folder and checks that a file can be written there; the reason when not.
std::string PrepareDataDirectory(const std::filesystem::path& folder);

}  // namespace Engine
