#pragma once
// Counts log-in attempts per network address (in memory, per server instance) and wrong passwords
// per account, both per account and address and per account across all addresses. Wrong
// passwords are counted in the storage, so that every server on one database shares them, and an
// attempt is reserved there before its password is checked: concurrent guesses can never check
// more passwords than the limit. Owned by ServerServices.

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <unordered_map>

namespace Tavrin::Services {

class Storage;
struct ServiceConfig;

class LoginRateLimiter {
  public:
    LoginRateLimiter(Storage& storage, const ServiceConfig& config) : _storage(storage), _config(config) {}

    // Counts one attempt from `address`; throws ServiceError(TooManyRequests) over the limit.
    void CountAttempt(const std::string& address);
    // Counts a password check of `account` from `address` as a failure before it runs; throws
    // ServiceError(TooManyRequests), counting nothing, when either limit is reached.
    void ReserveFailure(const std::string& account, const std::string& address);
    // The reserved check found the right password: it was no failure.
    void ReleaseFailure(const std::string& account, const std::string& address);

  private:
    struct Window {
        std::int64_t start = 0;
        int count = 0;
    };
    Window& Current(std::unordered_map<std::string, Window>& table, const std::string& key, std::int64_t now);

    Storage& _storage;
    const ServiceConfig& _config;
    std::mutex _mutex;
    std::unordered_map<std::string, Window> _addresses;
    std::atomic<int> _reservations{0};
};

}  // namespace Tavrin::Services
