#pragma once
// The realtime token that the room relay and the chat service accept: the player id and an expiry,
// signed with HMAC-SHA-256 under a secret that the server keeps in its data directory.

#include <filesystem>
#include <optional>
#include <string>

namespace Tavrin::Services {

struct ServiceConfig;

class RealtimeTokens {
  public:
    RealtimeTokens(std::string secret, const ServiceConfig& config)
        : _secret(std::move(secret)), _config(config) {}

    // Reads the 32-byte secret, creating it (readable by the owner only) on first use.
    static std::string LoadOrCreateSecret(const std::filesystem::path& dataDir);

    std::string Issue(const std::string& playerId) const;
    // The player id of a genuine, unexpired token.
    std::optional<std::string> Verify(const std::string& token) const;

  private:
    std::string Sign(const std::string& payload) const;

    std::string _secret;
    const ServiceConfig& _config;
};

}  // namespace Tavrin::Services
