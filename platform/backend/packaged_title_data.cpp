#include "platform/backend/packaged_title_data.h"

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <mutex>
#include <system_error>
#include <vector>

namespace {

std::filesystem::path ProgramFolder() {
    std::error_code error;
    const auto program = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::filesystem::path() : program.parent_path();
}

bool IsKey(const std::string& key) {
    if (key.empty() || key.size() > 64)
        return false;
    for (char c : key)
        if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_'))
            return false;
    return true;
}

}  // namespace

std::filesystem::path PackagedTitleData::Folder() {
    // Where the program is installed does not change while it runs.
    static const std::filesystem::path folder = Find();
    return folder;
}

std::filesystem::path PackagedTitleData::Find() {
    std::vector<std::filesystem::path> candidates;
    if (const char* dir = std::getenv("TAVRIN_ASSETS_DIR"); dir && *dir)
        candidates.emplace_back(dir);
    if (const auto program = ProgramFolder(); !program.empty()) {
        candidates.push_back(program / "assets");
        candidates.push_back(program.parent_path() / "share" / "tavrin" / "assets");
    }
    candidates.emplace_back(TAVRIN_SOURCE_ASSETS);
    std::error_code error;
    for (const auto& folder : candidates)
        if (std::filesystem::is_directory(folder / "title_data", error))
            return folder / "title_data";
    return std::filesystem::path(TAVRIN_SOURCE_ASSETS) / "title_data";
}

std::optional<std::string> PackagedTitleData::Read(const std::string& key) {
    // Keys come from code, but a key is never allowed to walk out of the folder.
    if (!IsKey(key))
        return std::nullopt;
    // The packaged files do not change while the program runs, and configuration reads come
    // often (every table entry, every round engine): read each file once.
    static std::mutex mutex;
    static std::map<std::string, std::optional<std::string>> read;
    std::lock_guard lock(mutex);
    if (auto found = read.find(key); found != read.end())
        return found->second;
    std::optional<std::string> text;
    if (std::ifstream in(Folder() / (key + ".json"), std::ios::binary); in) {
        std::string content{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        if (!in.bad())
            text = std::move(content);
    }
    read.emplace(key, text);
    return text;
}
