// A data directory the server cannot write to stops start-up with a message naming it. Checked by
// an unprivileged child process, because the superuser may write anywhere but a read-only mount.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <random>

#include "services/storage/storage.h"
#include "services/storage/storage_factory.h"

namespace Tavrin::Testing {
namespace {

// The child tries to open storage and sends the outcome back through a pipe, since after a fork
// its memory is no longer shared with the parent.
TEST(ReadOnlyDataDirectoryTest, StartUpNamesTheDirectoryAndSaysItIsReadOnly) {
    // A random suffix keeps runs at the same time from using one directory.
    std::random_device random;
    auto dir = std::filesystem::temp_directory_path() / ("tavrin-read-only-" + std::to_string(random()));
    std::filesystem::create_directories(dir);
    std::filesystem::permissions(
        dir, std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec |
                 std::filesystem::perms::group_read | std::filesystem::perms::group_exec |
                 std::filesystem::perms::others_read | std::filesystem::perms::others_exec);
    int pipe[2];
    ASSERT_EQ(::pipe(pipe), 0);
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::close(pipe[0]);
        // The group must go first: once the user id is given up, the process may no longer change
        // its group.
        if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0))
            ::_exit(2);
        // Stays as it is when opening succeeds, and then fails both searches at the end.
        std::string message = "opened";
        try {
            Services::StorageFactory::Open("", dir, 1);
        } catch (const std::exception& error) {
            message = error.what();
        }
        (void)!::write(pipe[1], message.data(), message.size());
        ::_exit(0);
    }
    ::close(pipe[1]);
    std::string message;
    char chunk[512];
    // Reads until end of file, which comes only because the parent has closed its own copy of the
    // write end and the child exits.
    for (ssize_t n; (n = ::read(pipe[0], chunk, sizeof chunk)) > 0;)
        message.append(chunk, static_cast<std::size_t>(n));
    ::close(pipe[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    // Write permission comes back before the removal, because deleting anything inside the
    // directory needs it.
    std::filesystem::permissions(dir, std::filesystem::perms::owner_all);
    std::filesystem::remove_all(dir);
    // Checked after the clean-up, so that a failure here does not leave the directory behind.
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the child could not drop its privileges";
    EXPECT_NE(message.find(dir.string()), std::string::npos) << message;
    EXPECT_NE(message.find("read-only"), std::string::npos) << message;
}

}  // namespace
}  // namespace Tavrin::Testing
