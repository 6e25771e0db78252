/*
 * Builds a TableTextSource whose reader loads <stem>.json from a folder and whose log lines go to
 * the world's log. The folder is settled once, in Make; files are opened only when the reader is
 * called.
 */
#include "platform/localisation/packaged_text_source.h"

#include <fstream>
#include <iterator>

#include "platform/engine/log.h"
#include "platform/engine/world.h"
#include "services/asset_folder.h"

namespace Localisation {

std::filesystem::path PackagedTextSource::Folder() {
    const auto folder = Tavrin::Services::AssetFolder::Find({"tavrin"}, "strings");
    return folder ? *folder : std::filesystem::path{};
}

std::shared_ptr<TableTextSource> PackagedTextSource::Make(Engine::World& world,
                                                          std::filesystem::path folder) {
    if (folder.empty())
        folder = Folder();
    auto read = [folder](Language language) -> std::optional<std::string> {
        if (folder.empty())
            return std::nullopt;
        std::ifstream in(folder / (TableStem(language) + ".json"), std::ios::binary);
        if (!in)
            return std::nullopt;
        std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        // A read that breaks off counts as no table, rather than passing on half a text.
        if (in.bad())
            return std::nullopt;
        return text;
    };
    // Held as a bare pointer, so the log must outlive the source's use of it.
    Engine::Log* log = &world.GetLog();
    return std::make_shared<TableTextSource>(read, [log](const std::string& line) { log->Write(line); });
}

}  // namespace Localisation
