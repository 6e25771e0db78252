// The admin commands of the tavrin-server program, run as a real process on a temporary folder.

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>

#include "services/push/push_messages.h"
#include "services/storage/sqlite/sqlite_server_lock.h"
#include "services/storage/storage.h"
#include "services/storage/storage_factory.h"

namespace {

struct Outcome {
    int status;
    std::string output;
};

// Each test gets a fixture of its own, and with it a folder with a random number in its name, so
// databases and input files of tests that run at the same time stay apart.
class AdminTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::random_device random;
        _dir = std::filesystem::temp_directory_path() / ("tavrin-admin-test-" + std::to_string(random()));
        std::filesystem::create_directories(_dir);
    }
    void TearDown() override { std::filesystem::remove_all(_dir); }

    // The arguments go through a shell unquoted, so a caller must quote words with spaces itself,
    // as 'Double chips' below. Error output is merged into the same string, which lets a test
    // search it for a refusal. Options that come before the word admin, such as --database, can be
    // passed here too.
    Outcome Run(const std::string& arguments) {
        std::string command =
            std::string(TAVRIN_SERVER_BINARY) + " --data-dir " + _dir.string() + " " + arguments + " 2>&1";
        FILE* pipe = popen(command.c_str(), "r");
        std::string output;
        char chunk[512];
        // Reading goes on until fread returns 0 at the end of the pipe. Draining it before pclose
        // matters: a program with much to print would otherwise block on a full pipe.
        while (std::size_t n = fread(chunk, 1, sizeof chunk, pipe))
            output.append(chunk, n);
        int status = pclose(pipe);
        // pclose returns a wait status, not the exit code. WEXITSTATUS takes the code out, so the
        // tests can compare with 0 and 1.
        return {WEXITSTATUS(status), output};
    }
    std::string Write(const std::string& name, const std::string& text) {
        auto path = _dir / name;
        // The unnamed stream is destroyed at the end of this statement, which flushes and closes
        // the file before its path reaches a command.
        std::ofstream(path) << text;
        return path.string();
    }

    std::filesystem::path _dir;
};

TEST_F(AdminTest, TitleDataSetChecksTheShapeOfKnownKeys) {
    EXPECT_NE(Run("admin title-data list").output.find("GameSettings"), std::string::npos);
    std::string good = R"({"_playerTurnTime":12.5,"_dailyBonus":2000,"_bankerTurnTime":18})";
    EXPECT_EQ(Run("admin title-data set GameSettings " + Write("good.json", good)).status, 0);
    // The text comes back byte for byte, in the same key order, with one newline added by the
    // command.
    EXPECT_EQ(Run("admin title-data get GameSettings").output, good + "\n");

    auto bad = Run("admin title-data set GameSettings " + Write("bad.json", R"({"_dailyBonus":"lots"})"));
    EXPECT_EQ(bad.status, 1);
    EXPECT_NE(bad.output.find("_dailyBonus"), std::string::npos) << bad.output;
    // The refused value must leave the stored one as it was.
    EXPECT_EQ(Run("admin title-data get GameSettings").output, good + "\n");
    EXPECT_EQ(Run("admin title-data set Store /no/such/file").status, 1);
}

TEST_F(AdminTest, SocialUsersAndFriendsCanBeSeeded) {
    auto lea =
        Run("admin social add-user --first-name Lea --last-name Stone --email lea@s.test --password secret1");
    auto max =
        Run("admin social add-user --first-name Max --last-name Ray --email max@s.test --password secret1");
    ASSERT_EQ(lea.status, 0) << lea.output;
    // The new user's id is the first line of the output. Without a newline, find gives npos and
    // substr keeps the whole text.
    auto id = [](std::string text) { return text.substr(0, text.find('\n')); };
    EXPECT_EQ(Run("admin social add-friend " + id(lea.output) + " " + id(max.output)).status, 0);
    EXPECT_EQ(Run("admin social add-friend " + id(lea.output) + " nobody").status, 1);
    // The names differ from Lea's, so the repeated email alone causes the refusal.
    EXPECT_EQ(Run("admin social add-user --first-name A --last-name B --email lea@s.test --password secret1")
                  .status,
              1);
}

TEST_F(AdminTest, PushStoresTheMessageForEveryServerToSend) {
    EXPECT_EQ(
        Run("admin push --title Weekend --message 'Double chips' --channel DefaultNotifications").status, 0);
    EXPECT_EQ(Run("admin push --title News --message 'A new table'").status, 0);
    EXPECT_NE(Run("admin push --title Lonely").status, 0) << "the message is required";
    // The commands have ended by now, so this reads from the database what they left behind,
    // without a server in between.
    auto storage = Tavrin::Services::StorageFactory::Open("", _dir, 1);
    auto sent = Tavrin::Services::PushMessages(*storage).After(0);
    // Two messages, not three: the push refused for its missing text stored nothing.
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].title, "Weekend");
    EXPECT_EQ(sent[0].body, "Double chips");
    EXPECT_EQ(sent[0].channelId, "DefaultNotifications");
    EXPECT_EQ(sent[1].channelId, "");
}

TEST_F(AdminTest, BackupAndRestoreTheSqliteDatabase) {
    const std::string first = R"({"_playerTurnTime":10,"_dailyBonus":100,"_bankerTurnTime":15})";
    const std::string second = R"({"_playerTurnTime":11,"_dailyBonus":200,"_bankerTurnTime":16})";
    ASSERT_EQ(Run("admin title-data set GameSettings " + Write("first.json", first)).status, 0);
    const auto backup = (_dir / "backup.db").string();
    // The backup holds a daily bonus of 100. The value 200 is written afterwards, so the later
    // reads show which state the database is in.
    auto taken = Run("admin backup " + backup);
    ASSERT_EQ(taken.status, 0) << taken.output;
    ASSERT_EQ(Run("admin title-data set GameSettings " + Write("second.json", second)).status, 0);

    {
        // As a running server holds it.
        Tavrin::Services::SqliteServerLock served(_dir / "tavrin.db");
        // The lock lives until the end of this block, so this restore meets it and the one after
        // the block does not.
        auto refused = Run("admin restore " + backup);
        EXPECT_EQ(refused.status, 1);
        EXPECT_NE(refused.output.find("a tavrin-server is running on"), std::string::npos) << refused.output;
    }
    // Still the second value: the refusal came before the database was changed.
    EXPECT_EQ(Run("admin title-data get GameSettings").output, second + "\n");
    auto restored = Run("admin restore " + backup);
    EXPECT_EQ(restored.status, 0) << restored.output;
    EXPECT_EQ(Run("admin title-data get GameSettings").output, first + "\n");

    auto postgres = Run("--database postgresql://localhost/none admin backup " + backup);
    EXPECT_EQ(postgres.status, 1);
    EXPECT_NE(postgres.output.find("pg_dump"), std::string::npos) << postgres.output;
}

}  // namespace
