#pragma once
// One structured line per answered request (JSON: time, method, path, status, error, duration,
// sizes, address) on standard output, for the journal. Tickets, bodies and query texts are never
// written. Turned off, it still writes the answers that went wrong on the server (5xx) with their
// cause: errors are always logged. Owned by TavrinServer.
//
// The transport threads only queue a line; a writer thread of the log's own puts them out, so a
// slow or stalled reader of standard output never holds up an answer. While the queue is full
// new lines are dropped and counted, and the writer says how many once it catches up.

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <mutex>
#include <string>
#include <thread>

namespace Tavrin::Server {

struct ApiRequest;
struct ApiResponse;

class RequestLog {
  public:
    static constexpr std::size_t DEFAULT_CAPACITY = 4096;

    // Writes to the descriptor `fd` (standard output unless a test gives another).
    explicit RequestLog(bool enabled, int fd = 1, std::size_t capacity = DEFAULT_CAPACITY);
    ~RequestLog();
    RequestLog(const RequestLog&) = delete;
    RequestLog& operator=(const RequestLog&) = delete;

    void Write(const ApiRequest& request, const ApiResponse& response, double seconds) const;
    void Note(const std::string& line) const;
    // Waits, at most `limit`, until every line queued before the call has been written out; false
    // when the limit passed first. For shutdown and for tests that read the output.
    bool Flush(std::chrono::milliseconds limit) const;

  private:
    void Queue(std::string line) const;
    void Drain();
    // False once the descriptor has stayed unwritable past the wait while the log is closing.
    bool Put(const std::string& text) const;

    bool _enabled;
    int _fd;
    std::size_t _capacity;
    mutable std::mutex _mutex;
    mutable std::condition_variable _ready;
    mutable std::deque<std::string> _lines;
    mutable std::size_t _dropped = 0;
    // Lines queued and lines put out (or given up on) since the start, for Flush.
    mutable std::size_t _queued = 0;
    std::size_t _done = 0;
    mutable std::condition_variable _flushed;
    bool _closing = false;
    std::thread _writer;
};

}  // namespace Tavrin::Server
