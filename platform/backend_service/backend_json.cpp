/*
 * Copies parsed JSON into plain records at two levels of strictness. Required fields go through
 * at() and get(), which throw, while optional strings go through Text, which falls back to a
 * default. The HTTP adapter calls the record parsers inside Finish, whose catch block turns a
 * throw into an error result.
 */
#include "platform/backend_service/backend_json.h"

#include <nlohmann/json.hpp>

namespace Tavrin::Platform {

using Json = nlohmann::json;

// Takes any JSON value, even the discarded one that Execute gets from an unparsable error answer;
// a null or a number under the key counts as absent.
std::string BackendJson::Text(const Json& object, const char* key, const std::string& fallback) {
    if (!object.is_object())
        return fallback;
    auto found = object.find(key);
    return found != object.end() && found->is_string() ? found->get<std::string>() : fallback;
}

BackendLogin BackendJson::Login(const Json& json) {
    return {json.at("playerId").get<std::string>(), json.value("newlyCreated", false)};
}

BackendPlayer BackendJson::Player(const Json& json) {
    BackendPlayer player;
    player.playerId = json.at("playerId").get<std::string>();
    player.displayName = Text(json, "displayName", "");
    player.avatarUrl = Text(json, "avatarUrl", "");
    player.lastLogin = Text(json, "lastLogin", "");
    if (json.contains("statistics"))
        for (const auto& [name, value] : json.at("statistics").items())
            player.statistics[name] = value.get<std::int64_t>();
    // An absent map stays empty, but a single value that is not a string fails the whole player.
    if (json.contains("userData"))
        for (const auto& [key, value] : json.at("userData").items())
            player.userData[key] = value.get<std::string>();
    return player;
}

BackendLeaderboard BackendJson::Leaderboard(const Json& json) {
    BackendLeaderboard board;
    // The 64-bit default also sets the type value() returns; a plain 0 would read the version as
    // an int.
    board.version = json.value("version", std::int64_t{0});
    for (const auto& entry : json.at("entries")) {
        board.entries.push_back({entry.at("rank").get<std::int64_t>(),
                                 entry.at("playerId").get<std::string>(), Text(entry, "displayName", ""),
                                 Text(entry, "avatarUrl", ""), entry.at("value").get<std::int64_t>()});
    }
    return board;
}

std::vector<BackendFriend> BackendJson::Friends(const Json& json) {
    std::vector<BackendFriend> friends;
    for (const auto& item : json.at("friends"))
        friends.push_back({item.at("playerId").get<std::string>(), Text(item, "displayName", ""),
                           Text(item, "avatarUrl", "")});
    return friends;
}

std::vector<std::pair<std::string, std::string>> BackendJson::TitleData(
    const Json& json, const std::vector<std::string>& keys) {
    std::vector<std::pair<std::string, std::string>> entries;
    // Walking the asked keys, not the JSON object, keeps the caller's order; nlohmann::json sorts
    // its own keys by name.
    for (const auto& key : keys) {
        auto found = json.find(key);
        if (found != json.end() && found->is_string())
            entries.emplace_back(key, found->get<std::string>());
    }
    return entries;
}

}  // namespace Tavrin::Platform
