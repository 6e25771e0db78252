/*
 * Answers inside the call itself: completed runs before GetTitleData returns, and error stays
 * unset even when a key has no file.
 */
#include "platform/backend/packaged_title_data_source.h"

#include "platform/backend/packaged_title_data.h"

void PackagedTitleDataSource::GetTitleData(const std::vector<std::string>& keys, Completed completed) {
    Result result;
    for (const auto& key : keys)
        if (auto text = PackagedTitleData::Read(key))
            result.data.emplace_back(key, std::move(*text));
    completed(result);
}
