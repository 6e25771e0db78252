// libFuzzer target over the API's parsers and router (built with the fuzz preset; see
// server/README.md). A broken answer aborts, so libFuzzer keeps the input.

#include <cstdio>
#include <cstdlib>

#include "tests/server/api_fuzz_harness.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static Tavrin::Testing::ApiFuzzHarness harness(
        std::getenv("TAVRIN_FUZZ_DATABASE") ? std::getenv("TAVRIN_FUZZ_DATABASE") : "");
    auto broken = harness.Run(data, size);
    if (!broken.empty()) {
        std::fprintf(stderr, "broken answer: %s\n", broken.c_str());
        std::abort();
    }
    return 0;
}
