#pragma once
// Finds the assets folder packaged with a program, for the client and for tavrin-server alike:
// $TAVRIN_ASSETS_DIR, else "assets" next to the program (the build tree), else
// share/<package>/assets beside the program's bin/ (an installed or unpacked tree), else the same
// under the prefix the build was configured for. Owned by whichever program asks; it keeps no state.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace Tavrin::Services {

class AssetFolder {
  public:
    // The folders looked at, in order, for a program installed as one of the packages.
    static std::vector<std::filesystem::path> Candidates(const std::vector<std::string>& packages);
    // The first candidate holding the subfolder (such as "title_data"), joined with it.
    static std::optional<std::filesystem::path> Find(const std::vector<std::string>& packages,
                                                     const std::string& subfolder);
    // "no assets folder holding title_data; looked in A, B, C (set TAVRIN_ASSETS_DIR ...)".
    static std::string NotFound(const std::vector<std::string>& packages, const std::string& subfolder);
};

}  // namespace Tavrin::Services
