#pragma once

#include <filesystem>
#include <optional>
#include <string>

// The title-data defaults packaged with the game: assets/title_data/<Key>.json, in the assets
// folder that AssetFolder finds (the build tree's or the installed one); when none holds them,
// the places looked at are printed once and every read finds nothing.
class PackagedTitleData {
  public:
    static std::filesystem::path Folder();
    // The file's text; none when there is no such file.
    static std::optional<std::string> Read(const std::string& key);

  private:
    static std::filesystem::path Find();
};
