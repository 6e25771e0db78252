#include "platform/engine/data_directory.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace Engine {

namespace fs = std::filesystem;

std::string PrepareDataDirectory(const fs::path& folder) {
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (ec)
        return "cannot create " + folder.string() + ": " + ec.message();
    // A plain write is enough to show that the folder takes files; flushing it to the disk, as a
    // saved file is, would hold up the start by as long as the disk is busy.
    const fs::path probe = folder / (".write-test" + std::to_string(::getpid()));
    const int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return "cannot create " + probe.string() + ": " + std::strerror(errno);
    const bool written = ::write(fd, "ok", 2) == 2;
    const std::string reason = written ? "" : std::strerror(errno);
    ::close(fd);
    ::unlink(probe.c_str());
    if (!written)
        return "cannot write " + probe.string() + ": " + reason;
    return {};
}

}  // namespace Engine
