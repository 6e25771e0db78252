/*
 * Builds JSON lines for requests and notes and passes them through a bounded queue to one writer
 * thread. Write and Note go through Queue, which holds the mutex just long enough to append a line
 * or count a drop. Drain empties the whole queue at once and calls Put with the mutex released. On
 * destruction the closing flag is set, and the writer tries to put out what is left before it is
 * joined.
 */
#include "server/request_log.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <nlohmann/json.hpp>

#include "server/api_request.h"
#include "server/api_response.h"

namespace Tavrin::Server {

namespace {

std::string NoteLine(const std::string& note) {
    // Invalid UTF-8 is replaced here, where dump would throw by default.
    return nlohmann::ordered_json{{"note", note}}.dump(-1, ' ', false,
                                                       nlohmann::json::error_handler_t::replace);
}

}  // namespace

// A capacity of 0 becomes 1, since with 0 even an empty queue would count as full.
RequestLog::RequestLog(bool enabled, int fd, std::size_t capacity)
    : _enabled(enabled), _fd(fd), _capacity(capacity ? capacity : 1) {
    _writer = std::thread([this] { Drain(); });
}

RequestLog::~RequestLog() {
    {
        // Set under the mutex, so the writer cannot test its wait condition, miss the change and
        // sleep through the notification.
        std::lock_guard lock(_mutex);
        _closing = true;
    }
    _ready.notify_all();
    _writer.join();
}

void RequestLog::Write(const ApiRequest& request, const ApiResponse& response, double seconds) const {
    if (!_enabled && response.status < 500)
        return;
    // The duration is cut to hundredths of a millisecond: 0.0123456 s gives 1234.56, then 1234,
    // then 12.34 ms. Cutting the path at 200 bytes can split a UTF-8 character, which the
    // replacing error handler below absorbs.
    nlohmann::ordered_json line{
        {"time", std::chrono::duration_cast<std::chrono::milliseconds>(
                     std::chrono::system_clock::now().time_since_epoch())
                     .count()},
        {"method", request.method},
        {"path", request.path.size() > 200 ? request.path.substr(0, 200) : request.path},
        {"status", response.status},
        {"ms", static_cast<double>(static_cast<long long>(seconds * 1e5)) / 100.0},
        {"in", request.body.size()},
        {"out", response.Body().size()},
        {"remote", request.remoteAddress}};
    if (!response.error.empty())
        line["error"] = response.error;
    if (!response.detail.empty())
        line["detail"] = response.detail;
    Queue(line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
}

void RequestLog::Note(const std::string& line) const {
    if (_enabled)
        Queue(NoteLine(line));
}

void RequestLog::Queue(std::string line) const {
    {
        std::lock_guard lock(_mutex);
        // The newest line is the one lost. Drops stay out of _queued, so Flush does not wait for
        // them.
        if (_lines.size() >= _capacity) {
            ++_dropped;
            return;
        }
        _lines.push_back(std::move(line));
        ++_queued;
    }
    _ready.notify_one();
}

void RequestLog::Drain() {
    std::unique_lock lock(_mutex);
    for (;;) {
        _ready.wait(lock, [this] { return _closing || !_lines.empty() || _dropped; });
        if (_lines.empty() && !_dropped)
            return;  // closing with nothing left
        // Everything queued so far leaves in one go, so a burst costs few system calls. Lines are
        // dropped only while the queue is full, so every drop counted now came after them.
        std::string text;
        const std::size_t batch = _lines.size();
        for (; !_lines.empty(); _lines.pop_front())
            text += _lines.front() + '\n';
        if (_dropped) {
            text += NoteLine(std::to_string(_dropped) + " log lines dropped") + '\n';
            _dropped = 0;
        }
        // Put takes this mutex itself when poll times out, so calling it with the lock held would
        // deadlock.
        lock.unlock();
        const bool written = Put(text);
        lock.lock();
        _done += batch;
        // The writer ends here; raising _done to _queued releases callers waiting in Flush for
        // lines that were given up.
        if (!written) {
            _done = _queued;
            _lines.clear();
            _dropped = 0;
            _flushed.notify_all();
            return;
        }
        _flushed.notify_all();
    }
}

bool RequestLog::Flush(std::chrono::milliseconds limit) const {
    std::unique_lock lock(_mutex);
    // Fixed at the call: with 10 queued and 7 done it waits for 10, however many lines arrive
    // meanwhile.
    const std::size_t target = _queued;
    return _flushed.wait_for(lock, limit, [this, target] { return _done >= target; });
}

bool RequestLog::Put(const std::string& text) const {
    std::size_t done = 0;
    while (done < text.size()) {
        pollfd ready{_fd, POLLOUT, 0};
        const int polled = ::poll(&ready, 1, 200);
        if (polled == 0) {
            std::lock_guard lock(_mutex);
            // A reader that never comes back must not hold the server's shutdown.
            if (_closing)
                return false;
            continue;
        }
        if (polled < 0 && errno != EINTR)
            return false;
        if (polled < 0)
            continue;
        if (ready.revents & (POLLERR | POLLNVAL))
            return false;
        // A pipe that polls writable takes PIPE_BUF bytes without blocking; more might block.
        const ssize_t n =
            ::write(_fd, text.data() + done, std::min<std::size_t>(text.size() - done, PIPE_BUF));
        // EINTR and EAGAIN go back to poll; after a partial write, done marks where the next one
        // starts.
        if (n < 0 && errno != EINTR && errno != EAGAIN)
            return false;
        if (n > 0)
            done += static_cast<std::size_t>(n);
    }
    return true;
}

}  // namespace Tavrin::Server
