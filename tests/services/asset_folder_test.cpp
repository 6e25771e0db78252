// Where the programs look for their packaged assets, and what they say when none is there.

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "services/asset_folder.h"

namespace {

using Tavrin::Services::AssetFolder;

// Works on the process environment and the real file system, so each test sets the variable itself
// and TearDown clears it along with the folder.
class AssetFolderTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The process id keeps test programs running at the same time out of each other's folders.
        _dir = std::filesystem::temp_directory_path() / ("tavrin-assets-" + std::to_string(::getpid()));
        std::filesystem::create_directories(_dir / "title_data");
    }
    void TearDown() override {
        ::unsetenv("TAVRIN_ASSETS_DIR");
        std::filesystem::remove_all(_dir);
    }
    std::filesystem::path _dir;
};

TEST_F(AssetFolderTest, TheEnvironmentComesFirstThenTheProgramsFolderThenThePrefixes) {
    ::setenv("TAVRIN_ASSETS_DIR", _dir.c_str(), 1);
    // The search is relative to the running program, found through Linux's /proc. For /x/bin/test
    // the places are /x/bin/assets, then /x/share/<name>/assets for each name in the order given.
    const auto program = std::filesystem::read_symlink("/proc/self/exe").parent_path();
    const auto candidates = AssetFolder::Candidates({"tavrin-server", "tavrin"});
    // Fatal, because the lines below index four entries.
    ASSERT_GE(candidates.size(), 4u);
    EXPECT_EQ(candidates[0], _dir);
    EXPECT_EQ(candidates[1], program / "assets");
    EXPECT_EQ(candidates[2], program.parent_path() / "share" / "tavrin-server" / "assets");
    EXPECT_EQ(candidates[3], program.parent_path() / "share" / "tavrin" / "assets");
    // Find returns the wanted entry inside the folder, not the folder itself.
    EXPECT_EQ(AssetFolder::Find({"tavrin"}, "title_data"), _dir / "title_data");
}

TEST_F(AssetFolderTest, NoFolderHoldingTheAssetsNamesEveryPlaceLookedAt) {
    ::setenv("TAVRIN_ASSETS_DIR", _dir.c_str(), 1);
    // The folder exists but lacks this entry, so existing is not enough to be chosen.
    EXPECT_EQ(AssetFolder::Find({"tavrin"}, "no_such_assets"), std::nullopt);
    const auto message = AssetFolder::NotFound({"tavrin"}, "no_such_assets");
    for (const auto& place : AssetFolder::Candidates({"tavrin"}))
        EXPECT_NE(message.find(place.string()), std::string::npos) << place << "\n" << message;
    EXPECT_NE(message.find("TAVRIN_ASSETS_DIR"), std::string::npos) << message;
}

}  // namespace
