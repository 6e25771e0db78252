#include "platform/engine/data_directory.h"

#include "platform/engine/preference_store.h"

namespace Engine {

namespace fs = std::filesystem;

std::string PrepareDataDirectory(const fs::path& folder) {
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (ec)
        return "cannot create " + folder.string() + ": " + ec.message();
    const fs::path probe = folder / ".write-test";
    std::string error = WriteFileAtomically(probe, "ok");
    fs::remove(probe, ec);
    return error;
}

}  // namespace Engine
