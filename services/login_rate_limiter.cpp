#include "services/login_rate_limiter.h"

#include "services/service_config.h"
#include "services/service_error.h"

namespace Tavrin::Services {

namespace {
constexpr std::size_t PRUNE_ABOVE = 100000;
}

LoginRateLimiter::Window& LoginRateLimiter::Current(std::unordered_map<std::string, Window>& table,
                                                    const std::string& key, std::int64_t now) {
    if (table.size() > PRUNE_ABOVE) {
        std::erase_if(table,
                      [&](const auto& entry) { return now - entry.second.start >= _config.rateWindow; });
    }
    Window& window = table[key];
    if (now - window.start >= _config.rateWindow)
        window = Window{now, 0};
    return window;
}

void LoginRateLimiter::CountAttempt(const std::string& address) {
    std::lock_guard lock(_mutex);
    Window& window = Current(_addresses, address, _config.now());
    if (window.count >= _config.attemptsPerAddress)
        throw ServiceError(ErrorCode::TooManyRequests,
                           "Too many log-in attempts. Please wait a few minutes.");
    ++window.count;
}

void LoginRateLimiter::CheckAccount(const std::string& account) {
    std::lock_guard lock(_mutex);
    Window& window = Current(_accounts, account, _config.now());
    if (window.count >= _config.failuresPerAccount)
        throw ServiceError(ErrorCode::TooManyRequests,
                           "Too many log-in attempts. Please wait a few minutes.");
}

void LoginRateLimiter::CountFailure(const std::string& account) {
    std::lock_guard lock(_mutex);
    ++Current(_accounts, account, _config.now()).count;
}

}  // namespace Tavrin::Services
