/*
 * Checks that preferences survive being saved and reopened, and what happens when the file is
 * damaged, the folder cannot be written or the process dies while saving. A store reads its file
 * when it is constructed and reports how that went through Opened, so the tests make a second
 * store on the same path to see what reached the disk. Each test works in its own temporary folder
 * with a log it can search.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/engine/json_utility.h"
#include "platform/engine/log.h"
#include "platform/engine/preference_store.h"

namespace {

namespace fs = std::filesystem;
using Engine::PreferenceStore;

class PreferenceStoreTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The process id and the test's name make the folder unique, so tests run in parallel do
        // not meet. Leftovers of an earlier run with the same id are removed first.
        dir = fs::temp_directory_path() / ("tavrin-prefs-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
        file = dir / "prefs.json";
        // Quiet keeps the expected complaints off the output, while the history lets a test look
        // for them.
        log.KeepHistory(20);
        log.SetQuiet(true);
    }
    void TearDown() override {
        // One test takes away write permission on the folder, and without giving it back the
        // removal below would fail.
        fs::permissions(dir, fs::perms::owner_all, fs::perm_options::add);
        fs::remove_all(dir);
    }
    std::string Read(const fs::path& p) {
        std::ifstream in(p);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    fs::path dir, file;
    Engine::Log log;
};

TEST_F(PreferenceStoreTest, ValuesSurviveASaveAndKeepTheirTypes) {
    {
        PreferenceStore prefs(file, log);
        EXPECT_EQ(prefs.Opened(), PreferenceStore::OpenResult::Fresh);
        prefs.SetInt("Coins", 100000);
        prefs.SetFloat("Volume", 0.25f);
        prefs.SetString("LastEmail", "a@b.c");
        prefs.SetString("Gone", "x");
        prefs.DeleteKey("Gone");
        ASSERT_TRUE(prefs.Save(log));
    }
    // The first store is gone by now, so these values can only come from the file.
    PreferenceStore prefs(file, log);
    EXPECT_EQ(prefs.Opened(), PreferenceStore::OpenResult::Loaded);
    EXPECT_EQ(prefs.GetInt("Coins"), 100000);
    EXPECT_FLOAT_EQ(prefs.GetFloat("Volume"), 0.25f);
    EXPECT_EQ(prefs.GetString("LastEmail"), "a@b.c");
    EXPECT_FALSE(prefs.HasKey("Gone"));
    EXPECT_EQ(prefs.GetInt("LastEmail", -1), -1);  // a key of another type reads as absent
    EXPECT_EQ(prefs.GetString("Missing", "dflt"), "dflt");
    prefs.DeleteAll();
    EXPECT_FALSE(prefs.HasKey("Coins"));
}

TEST_F(PreferenceStoreTest, ADamagedFileIsSetAsideAndDefaultsAreUsed) {
    // In turn: text cut short, an empty file, a root that is no object, a value without its type
    // wrapper, an unknown type letter, and raw bytes. The last is built with a length because its
    // zero bytes would otherwise end the string.
    const std::string damaged[] = {
        "{\"Coins\":{\"i\":5",     "", "[]", "{\"Coins\":5}", "{\"Coins\":{\"x\":1}}",
        std::string("\0\0\xff", 3)};
    for (const auto& text : damaged) {
        { std::ofstream(file, std::ios::binary) << text; }
        // Opening the store does not fail on bad content; it starts with no values and moves the
        // file aside.
        PreferenceStore prefs(file, log);
        EXPECT_EQ(prefs.Opened(), PreferenceStore::OpenResult::Damaged) << text;
        EXPECT_EQ(prefs.GetInt("Coins", 7), 7);
        ASSERT_FALSE(prefs.SetAsidePath().empty());
        EXPECT_EQ(Read(prefs.SetAsidePath()), text) << "the damaged file must be kept as it was";
        EXPECT_TRUE(log.Contains("Preferences damaged"));
        // Clears the copy away so that the next sample starts without it.
        fs::remove(prefs.SetAsidePath());
    }
}

TEST_F(PreferenceStoreTest, AnUnwritableFolderReportsTheFailureAndKeepsValuesInMemory) {
    if (::geteuid() == 0) {
        // root writes through permissions; a path below a regular file fails for everyone
        file = dir / "not-a-folder" / "prefs.json";
        std::ofstream(dir / "not-a-folder") << "x";
    } else {
        // Without write permission no file can be created in the folder, though it can still be
        // searched.
        fs::permissions(dir, fs::perms::owner_read | fs::perms::owner_exec);
    }
    PreferenceStore prefs(file, log);
    prefs.SetInt("Coins", 5);
    EXPECT_FALSE(prefs.Save(log));
    EXPECT_EQ(prefs.GetInt("Coins"), 5);
    EXPECT_TRUE(log.Contains("Preferences not saved"));
}

// A child process saves over and over; it is killed at random moments. Whatever moment the
// kill lands, the file on disk is one complete version, never a torn one.
TEST_F(PreferenceStoreTest, AKillDuringSavingNeverLeavesACorruptFile) {
    // The pause before the kill varies by round within 1 to 16 ms: 1000 microseconds in round 0,
    // 8919 in round 1, 1838 in round 2. The file stays between rounds, so later children save over
    // an existing one.
    for (int round = 0; round < 25; ++round) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        // The child never leaves its loop, so it cannot run on into the parent's checks or the
        // teardown; only the kill ends it.
        if (child == 0) {
            Engine::Log quiet;
            quiet.SetQuiet(true);
            PreferenceStore prefs(file, quiet);
            for (int i = 0;; ++i) {
                // The counter fixes the payload's length and letter, so a file that mixes two
                // saves can be recognised.
                prefs.SetInt("Counter", i);
                prefs.SetString("Payload",
                                std::string(20000 + (i % 7) * 3000, static_cast<char>('a' + i % 26)));
                prefs.Save(quiet);
            }
        }
        ::usleep(static_cast<useconds_t>(1000 + (round * 7919) % 15000));
        ::kill(child, SIGKILL);
        // Waiting for the child makes sure that nobody is still writing when the file is opened
        // below.
        int status = 0;
        ::waitpid(child, &status, 0);
        if (!fs::exists(file))
            continue;  // killed before the first rename
        PreferenceStore prefs(file, log);
        ASSERT_EQ(prefs.Opened(), PreferenceStore::OpenResult::Loaded) << "round " << round;
        // A counter of 9, for example, calls for 20000 + 2 * 3000 = 26000 characters, all of them
        // j.
        const int counter = prefs.GetInt("Counter", -1);
        const std::string payload = prefs.GetString("Payload");
        ASSERT_GE(counter, 0);
        EXPECT_EQ(payload.size(), 20000u + (counter % 7) * 3000u);
        EXPECT_EQ(payload.find_first_not_of(static_cast<char>('a' + counter % 26)), std::string::npos);
    }
}

}  // namespace
