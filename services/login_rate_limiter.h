#pragma once
// Counts log-in attempts per network address and wrong passwords per account in fixed windows,
// and refuses more than the configuration allows. In memory, per server instance.

#include <cstdint>
#include <mutex>
#include <string>
#include <unordered_map>

namespace Tavrin::Services {

struct ServiceConfig;

class LoginRateLimiter {
  public:
    explicit LoginRateLimiter(const ServiceConfig& config) : _config(config) {}

    // Counts one attempt from `address`; throws ServiceError(TooManyRequests) over the limit.
    void CountAttempt(const std::string& address);
    // Throws while `account` has had too many failures in the current window.
    void CheckAccount(const std::string& account);
    void CountFailure(const std::string& account);

  private:
    struct Window {
        std::int64_t start = 0;
        int count = 0;
    };
    Window& Current(std::unordered_map<std::string, Window>& table, const std::string& key, std::int64_t now);

    const ServiceConfig& _config;
    std::mutex _mutex;
    std::unordered_map<std::string, Window> _addresses;
    std::unordered_map<std::string, Window> _accounts;
};

}  // namespace Tavrin::Services
