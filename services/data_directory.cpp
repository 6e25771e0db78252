/*
 * Returns at the first source that is set and not empty; it only builds a path and creates nothing
 * on disk.
 */
#include "services/data_directory.h"

#include <cstdlib>

namespace Tavrin::Services {

namespace fs = std::filesystem;

fs::path ResolveDataDirectory(const std::string& fromCommandLine) {
    if (!fromCommandLine.empty())
        return fs::path(fromCommandLine);
    if (const char* env = std::getenv("TAVRIN_DATA_DIR"); env && *env)
        return fs::path(env);
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg)
        return fs::path(xdg) / "tavrin";
    if (const char* home = std::getenv("HOME"); home && *home)
        return fs::path(home) / ".local/share/tavrin";
    // Without HOME the result depends on the working directory at the time of the call.
    return fs::current_path() / "tavrin-data";
}

}  // namespace Tavrin::Services
