#include "platform/engine/data_directory.h"

#include <unistd.h>

#include <cstdlib>

#include "platform/engine/preference_store.h"

namespace Engine {

namespace fs = std::filesystem;

fs::path ResolveDataDirectory(const std::string& fromCommandLine) {
    if (!fromCommandLine.empty()) return fs::path(fromCommandLine);
    if (const char* env = std::getenv("TAVRIN_DATA_DIR"); env && *env) return fs::path(env);
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return fs::path(xdg) / "tavrin";
    if (const char* home = std::getenv("HOME"); home && *home) return fs::path(home) / ".local/share/tavrin";
    return fs::current_path() / "tavrin-data";
}

std::string PrepareDataDirectory(const fs::path& folder) {
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (ec) return "cannot create " + folder.string() + ": " + ec.message();
    const fs::path probe = folder / ".write-test";
    std::string error = WriteFileAtomically(probe, "ok");
    fs::remove(probe, ec);
    return error;
}

}  // namespace Engine
