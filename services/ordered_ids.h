#pragma once
// Keys that grow with time: the milliseconds since 1970 in the high bits and random low bits,
// each one above the one before. Rows keyed by them (new players, tickets) land at the end of
// their index instead of at a random page, so a commit of many log-ins writes a few pages rather
// than one per row. Servers sharing a database draw apart by the random bits; a clash is
// possible, and the caller draws again. One per owner; used from every request thread.

#include <atomic>
#include <cstdint>
#include <string>

namespace Tavrin::Services {

class OrderedIds {
  public:
    std::uint64_t Next();
    // 16 hexadecimal digits, so that the text sorts as the number does.
    std::string NextHex(bool upperCase);

  private:
    std::atomic<std::uint64_t> _last{0};
};

}  // namespace Tavrin::Services
