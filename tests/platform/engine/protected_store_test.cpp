/*
 * Takes an encrypted store through its life in one folder: set a value, look at the raw files,
 * reopen, delete, and open again over a damaged file. The values and the key lie in separate
 * files, and each new store has to work from what it finds there.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/engine/log.h"
#include "platform/engine/protected_store.h"

namespace {

namespace fs = std::filesystem;

TEST(ProtectedStoreTest, EncryptedFileKeepsValuesPrivateAndAcrossRuns) {
    const fs::path dir = fs::temp_directory_path() / ("tavrin-protected-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    Engine::Log log;
    log.SetQuiet(true);
    log.KeepHistory(10);
    {
        Engine::EncryptedFileStore store(dir, log);
        ASSERT_TRUE(store.Set("LastPassword", "hunter2"));
        EXPECT_EQ(store.Get("LastPassword"), "hunter2");
    }
    std::ifstream in(dir / "protected.bin", std::ios::binary);
    const std::string sealed((std::istreambuf_iterator<char>(in)), {});
    EXPECT_EQ(sealed.find("hunter2"), std::string::npos);
    struct stat info {};
    ASSERT_EQ(::stat((dir / "protected.key").c_str(), &info), 0);
    // The mask 077 covers the group and other permission bits, so a mode such as 0600 gives 0.
    EXPECT_EQ(info.st_mode & 077, 0u) << "the key must be readable by its owner only";
    {
        // A second store on the same folder has to find both the key and the values on disk.
        Engine::EncryptedFileStore store(dir, log);
        EXPECT_EQ(store.Get("LastPassword"), "hunter2");
        EXPECT_TRUE(store.Delete("LastPassword"));
        EXPECT_FALSE(store.Get("LastPassword").has_value());
    }
    // A tampered file is ignored with a log line, never trusted.
    std::ofstream(dir / "protected.bin", std::ios::binary) << std::string(64, 'x');
    // The key file is still in place; only the values were overwritten, so the store opens but has
    // nothing to give.
    Engine::EncryptedFileStore store(dir, log);
    EXPECT_FALSE(store.Get("LastPassword").has_value());
    EXPECT_TRUE(log.Contains("Protected values damaged"));
    fs::remove_all(dir);
}

}  // namespace
