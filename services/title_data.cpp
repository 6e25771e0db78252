/*
 * Stores title data as one row per key, holding compact JSON text. Set is the single way in: it
 * checks key, length and shape before it writes, and SeedFrom passes the packaged files through it
 * as well. Get does the reading for GetOne, and nothing is cached, so each read asks the storage.
 */
#include "services/title_data.h"

#include <cctype>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "services/players.h"
#include "services/service_error.h"
#include "services/storage/storage.h"
#include "services/storage/storage_transaction.h"
#include "services/title_data_validator.h"

namespace Tavrin::Services {

// Runs one query per key; a key given twice still yields one entry, because the map holds it once.
std::map<std::string, std::string> TitleData::Get(const std::vector<std::string>& keys) const {
    std::map<std::string, std::string> data;
    _storage.Read([&](StorageTransaction& tx) {
        if (keys.empty()) {
            for (const auto& row : tx.Query("SELECT data_key, data_value FROM title_data"))
                data[row.Text(0)] = row.Text(1);
            // Leaves only the work function; the filled map is returned below.
            return;
        }
        for (const auto& key : keys) {
            auto rows = tx.Query("SELECT data_value FROM title_data WHERE data_key = ?", {key});
            if (!rows.empty())
                data[key] = rows[0].Text(0);
        }
    });
    return data;
}

// The list passed on always holds one key, so the "empty means everything" rule of Get cannot
// apply and the first entry is the one asked for.
std::optional<std::string> TitleData::GetOne(const std::string& key) const {
    auto data = Get({key});
    if (data.empty())
        return std::nullopt;
    return data.begin()->second;
}

std::vector<std::string> TitleData::Keys() const {
    std::vector<std::string> keys;
    _storage.Read([&](StorageTransaction& tx) {
        for (const auto& row : tx.Query("SELECT data_key FROM title_data ORDER BY data_key"))
            keys.push_back(row.Text(0));
    });
    return keys;
}

void TitleData::Set(const std::string& key, const std::string& text) {
    if (!Players::IsValidKey(key))
        throw ServiceError(ErrorCode::InvalidTitleData, "Invalid title-data key.");
    // Counts the bytes of the text as given, before it is compacted.
    if (text.size() > MAX_VALUE)
        throw ServiceError(ErrorCode::InvalidTitleData, "The title-data text is too long.");
    // Must come before the parse below, which reports no errors: broken JSON would become a
    // discarded value and be dumped as if it were content.
    auto problem = TitleDataValidator::Check(key, text);
    if (!problem.empty())
        throw ServiceError(ErrorCode::InvalidTitleData, key + ": " + problem);
    // Stored compact, keys in the operator's order, as the game's own JSON texts are.
    std::string compact = nlohmann::ordered_json::parse(text, nullptr, false).dump();
    _storage.Write([&](StorageTransaction& tx) {
        tx.Execute(
            "INSERT INTO title_data (data_key, data_value) VALUES (?, ?) "
            "ON CONFLICT (data_key) DO UPDATE SET data_value = excluded.data_value",
            {key, compact});
    });
}

// Each file is stored in a transaction of its own. A file that Set refuses ends the seeding with
// its exception, while the files before it stay stored and are skipped on the next run.
int TitleData::SeedFrom(const std::filesystem::path& folder) {
    std::error_code error;
    if (!std::filesystem::is_directory(folder, error))
        return 0;
    int seeded = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        if (entry.path().extension() != ".json")
            continue;
        std::string key = entry.path().stem().string();
        // A key already stored keeps its value, so seeding again does not overwrite the operator's
        // changes.
        if (GetOne(key))
            continue;
        std::ifstream in(entry.path(), std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        std::string content = text.str();
        // The cast matters because isspace is undefined for negative char values. A blank file
        // ends up empty and is refused by Set as invalid JSON.
        while (!content.empty() && std::isspace(static_cast<unsigned char>(content.back())))
            content.pop_back();
        Set(key, content);
        ++seeded;
    }
    return seeded;
}

}  // namespace Tavrin::Services
