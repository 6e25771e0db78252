#pragma once
// The engine log: plain lines, no levels. Each world has one; by default it writes to standard
// error, and tests attach a sink to read the lines back.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace Engine {

class Log {
  public:
    using Sink = std::function<void(std::string_view line)>;

    void Write(std::string_view line);

    // Replaces where lines go; an empty sink restores standard error.
    void SetSink(Sink sink) { _sink = std::move(sink); }
    void SetQuiet(bool quiet) { _quiet = quiet; }

    // Keeps the last lines in memory as well (for tests and the debug overlay).
    void KeepHistory(std::size_t lines) { _keep = lines; }
    const std::vector<std::string>& History() const { return _history; }
    bool Contains(std::string_view text) const;

  private:
    Sink _sink;
    bool _quiet = false;
    std::size_t _keep = 0;
    std::vector<std::string> _history;
};

}  // namespace Engine
