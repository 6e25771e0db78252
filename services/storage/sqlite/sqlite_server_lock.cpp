/*
 * Takes an exclusive flock on a file beside the database and holds it until the object is
 * destroyed. The file itself stays behind; only the lock on it means anything.
 */
#include "services/storage/sqlite/sqlite_server_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "services/storage/storage_error.h"

namespace Tavrin::Services {

std::filesystem::path SqliteServerLock::LockFile(const std::filesystem::path& database) {
    return database.string() + ".server-lock";
}

SqliteServerLock::SqliteServerLock(const std::filesystem::path& database) {
    const auto file = LockFile(database);
    // Close-on-exec keeps a started program from inheriting the descriptor, and with it the lock.
    _fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (_fd < 0)
        throw StorageError("cannot open " + file.string() + ": " + std::strerror(errno));
    if (::flock(_fd, LOCK_EX | LOCK_NB) != 0) {
        // Saved first, since close may overwrite errno.
        const int error = errno;
        ::close(_fd);
        _fd = -1;
        if (error == EWOULDBLOCK)
            throw StorageError("a tavrin-server is running on " + database.string());
        throw StorageError("cannot lock " + file.string() + ": " + std::strerror(error));
    }
}

SqliteServerLock::~SqliteServerLock() {
    if (_fd >= 0)
        ::close(_fd);
}

}  // namespace Tavrin::Services
