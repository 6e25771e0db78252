#pragma once

#include <optional>
#include <string>

#include "platform/engine/json_utility.h"

// Reads configuration from the title data cached in the preferences of the world whose frame,
// scene load or Scope runs on this thread. Without such a world nothing is cached: the reads
// give their defaults (the packaged ones for GetValueOrPackaged) and damage is not logged.
class DataProvider {
  public:
    // The cached text for key; def when none is stored (or no world is current).
    static std::string GetValue(const std::string& key, const std::string& def);

    // The cached text parsed as T; none when nothing is cached or the text does not parse
    // (a damaged text is also written to the log).
    template <class T>
    static std::optional<T> GetValue(const std::string& key) {
        const std::string text = GetValue(key, "");
        if (text.empty())
            return std::nullopt;
        std::string error;
        auto value = Engine::JsonUtility::TryFromJson<T>(text, &error);
        if (!value)
            LogDamaged("Damaged Title Data ", key, error);
        return value;
    }

    // The cached value of key, else the packaged default of the same name (an empty T, with a
    // log line, when even that is missing or damaged).
    template <class T>
    static T GetValueOrPackaged(const std::string& key) {
        if (auto cached = GetValue<T>(key))
            return std::move(*cached);
        const auto packaged = PackagedText(key);
        if (!packaged) {
            LogDamaged("Missing Packaged Title Data ", key, "no file");
            return T{};
        }
        std::string error;
        auto value = Engine::JsonUtility::TryFromJson<T>(*packaged, &error);
        if (!value) {
            LogDamaged("Damaged Packaged Title Data ", key, error);
            return T{};
        }
        return std::move(*value);
    }

  private:
    static std::optional<std::string> PackagedText(const std::string& key);
    static void LogDamaged(const char* prefix, const std::string& key, const std::string& reason);
};
