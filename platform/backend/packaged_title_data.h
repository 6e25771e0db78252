#pragma once

#include <filesystem>
#include <optional>
#include <string>

// The title-data defaults packaged with the game: assets/title_data/<Key>.json. The assets
// folder is $TAVRIN_ASSETS_DIR, else "assets" next to the program, else share/tavrin/assets of
// the install prefix, else the source tree's.
class PackagedTitleData {
  public:
    static std::filesystem::path Folder();
    // The file's text; none when there is no such file.
    static std::optional<std::string> Read(const std::string& key);

  private:
    static std::filesystem::path Find();
};
