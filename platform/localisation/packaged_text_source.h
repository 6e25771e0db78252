#pragma once
// The string tables packaged with the game: assets/strings/<stem>.json in the assets folder that
// AssetFolder finds. Made by the client for its world; lines go to the world's log.

#include <filesystem>
#include <memory>

#include "platform/localisation/table_text_source.h"

namespace Localisation {

class PackagedTextSource {
  public:
    // The tables of folder (the packaged one when empty); log lines go to the world's log.
    static std::shared_ptr<TableTextSource> Make(Engine::World& world, std::filesystem::path folder = {});
    // The packaged assets/strings folder; empty when no assets folder holds one.
    static std::filesystem::path Folder();
};

}  // namespace Localisation
