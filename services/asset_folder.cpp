/*
 * Builds an ordered list of places where the assets may lie, from the environment, the running
 * program's own location and the configured prefix. Find and NotFound both start from that list,
 * so the error message names the very folders that were searched.
 */
#include "services/asset_folder.h"

#include <cstdlib>
#include <system_error>

namespace Tavrin::Services {

namespace {

// Asks Linux for the running executable, so the answer does not depend on the working directory or
// on how the program was started. Empty when the link cannot be read, which skips the candidates
// based on it.
std::filesystem::path ProgramFolder() {
    std::error_code error;
    const auto program = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::filesystem::path() : program.parent_path();
}

}  // namespace

std::vector<std::filesystem::path> AssetFolder::Candidates(const std::vector<std::string>& packages) {
    std::vector<std::filesystem::path> candidates;
    if (const char* dir = std::getenv("TAVRIN_ASSETS_DIR"); dir && *dir)
        candidates.emplace_back(dir);
    if (const auto program = ProgramFolder(); !program.empty()) {
        candidates.push_back(program / "assets");
        // A program in /opt/t/bin gives /opt/t/share/<package>/assets.
        for (const auto& package : packages)
            candidates.push_back(program.parent_path() / "share" / package / "assets");
    }
    for (const auto& package : packages) {
        auto installed = std::filesystem::path(TAVRIN_INSTALLED_DATADIR) / package / "assets";
        // A program installed under the configured prefix has this folder in the list already.
        // Paths are compared in normal form, by text alone, without touching the disk.
        bool seen = false;
        for (const auto& candidate : candidates)
            seen |= candidate.lexically_normal() == installed.lexically_normal();
        if (!seen)
            candidates.push_back(std::move(installed));
    }
    return candidates;
}

std::optional<std::filesystem::path> AssetFolder::Find(const std::vector<std::string>& packages,
                                                       const std::string& subfolder) {
    std::error_code error;
    for (const auto& folder : Candidates(packages))
        if (std::filesystem::is_directory(folder / subfolder, error))
            return folder / subfolder;
    return std::nullopt;
}

std::string AssetFolder::NotFound(const std::vector<std::string>& packages, const std::string& subfolder) {
    std::string message = "no assets folder holding " + subfolder + "; looked in";
    const auto candidates = Candidates(packages);
    for (std::size_t i = 0; i < candidates.size(); ++i)
        message += (i == 0 ? " " : ", ") + candidates[i].string();
    return message + " (set TAVRIN_ASSETS_DIR to the folder that holds " + subfolder + ")";
}

}  // namespace Tavrin::Services
