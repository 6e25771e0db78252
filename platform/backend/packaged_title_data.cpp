#include "platform/backend/packaged_title_data.h"

#include <cstdlib>
#include <fstream>
#include <iostream>
#include <iterator>
#include <map>
#include <mutex>
#include <system_error>
#include <vector>

#include "services/asset_folder.h"

namespace {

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
    const std::vector<std::string> packages{"tavrin"};
    if (auto folder = Tavrin::Services::AssetFolder::Find(packages, "title_data"))
        return *folder;
    std::cerr << "tavrin: " << Tavrin::Services::AssetFolder::NotFound(packages, "title_data") << "\n";
    return {};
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
    const auto folder = Folder();
    if (std::ifstream in(folder / (key + ".json"), std::ios::binary); !folder.empty() && in) {
        std::string content{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        if (!in.bad())
            text = std::move(content);
    }
    read.emplace(key, text);
    return text;
}
