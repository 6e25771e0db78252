#include "services/login_rate_limiter.h"

#include "services/service_config.h"
#include "services/service_error.h"
#include "services/storage/storage.h"
#include "services/storage/storage_transaction.h"

namespace Tavrin::Services {

namespace {

constexpr std::size_t PRUNE_ABOVE = 100000;
// Windows that have ended are deleted once every this many reservations.
constexpr int PRUNE_EVERY = 256;
// The row that counts an account's failures from every address.
const std::string ALL_ADDRESSES = "*";

ServiceError TooManyAttempts() {
    return ServiceError(ErrorCode::TooManyRequests, "Too many log-in attempts. Please wait a few minutes.");
}

// Adds one failure to the window of (account, address), starting a new window when the last one
// has ended, and returns the count. One statement, so it is atomic on either database.
std::int64_t AddFailure(StorageTransaction& tx, const std::string& account, const std::string& address,
                        std::int64_t now, std::int64_t window) {
    auto rows = tx.Query(
        "INSERT INTO login_failures (account, address, window_start, failures) VALUES (?, ?, ?, 1) "
        "ON CONFLICT (account, address) DO UPDATE SET "
        "failures = CASE WHEN login_failures.window_start <= ? THEN 1 ELSE login_failures.failures + 1 END, "
        "window_start = CASE WHEN login_failures.window_start <= ? THEN ? ELSE login_failures.window_start "
        "END RETURNING failures",
        {account, address, now, now - window, now - window, now});
    return rows.at(0).Int(0);
}

}  // namespace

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
        throw TooManyAttempts();
    ++window.count;
}

void LoginRateLimiter::ReserveFailure(const std::string& account, const std::string& address) {
    std::int64_t now = _config.now();
    bool prune = ++_reservations % PRUNE_EVERY == 0;
    // The throw rolls the transaction back: a refused attempt reserves nothing.
    _storage.Write([&](StorageTransaction& tx) {
        if (prune)
            tx.Execute("DELETE FROM login_failures WHERE window_start <= ?", {now - _config.rateWindow});
        if (AddFailure(tx, account, address, now, _config.rateWindow) > _config.failuresPerAccount)
            throw TooManyAttempts();
        if (AddFailure(tx, account, ALL_ADDRESSES, now, _config.rateWindow) > _config.failuresPerAccountInAll)
            throw TooManyAttempts();
    });
}

void LoginRateLimiter::ReleaseFailure(const std::string& account, const std::string& address) {
    _storage.Write([&](StorageTransaction& tx) {
        tx.Execute(
            "UPDATE login_failures SET failures = failures - 1 WHERE account = ? AND address IN (?, ?) "
            "AND failures > 0",
            {account, address, ALL_ADDRESSES});
    });
}

}  // namespace Tavrin::Services
