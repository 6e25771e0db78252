#pragma once
// Feeds one fuzzer input to the parsers of outside input (the request target, the JSON body) and
// to the API router over a real server's services, and reports an answer that breaks the error
// contract: anything thrown out of the router, a 500, or an error without its
// {"error","errorMessage"} body. Shared by the libFuzzer target and the stress run of the normal
// test run. The database is a SQLite file in a temporary folder, or a PostgreSQL connection.
//
// Input: one byte of flags (method in bits 0-2, a valid ticket with bit 3, a forged one with
// bit 4, an empty body read as {} with bit 5), then the target up to the first newline, then the
// body.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace Tavrin::Testing {

class ApiFuzzHarness {
  public:
    explicit ApiFuzzHarness(const std::string& database = "");
    ~ApiFuzzHarness();

    // Empty when the answer keeps the contract, else what broke.
    std::string Run(const std::uint8_t* data, std::size_t size);

  private:
    struct Impl;
    std::unique_ptr<Impl> _impl;
};

}  // namespace Tavrin::Testing
