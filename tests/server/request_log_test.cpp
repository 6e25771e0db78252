/*
 * Checks that logging into a pipe nobody drains holds up neither a direct caller of Write nor a
 * whole server. StalledPipe supplies the full pipe. The first test later drains it and accounts
 * for all 100 lines; the second puts it in the place of standard output and times 300 requests.
 */
#include "server/request_log.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <optional>
#include <string>
#include <thread>

#include "server/api_request.h"
#include "server/api_response.h"
#include "tests/server/server_fixture.h"

namespace {

using Clock = std::chrono::steady_clock;

// A pipe whose buffer is already full, as standard output is when its reader stalls.
struct StalledPipe {
    int fds[2] = {-1, -1};
    StalledPipe() {
        EXPECT_EQ(pipe(fds), 0);
        const int flags = fcntl(fds[1], F_GETFL);
        // Non-blocking only while filling, so that the loop ends with an error once the pipe is
        // full instead of hanging.
        fcntl(fds[1], F_SETFL, flags | O_NONBLOCK);
        const std::string junk(4096, '.');
        while (write(fds[1], junk.data(), junk.size()) > 0) {
        }
        // With the old flags back, a write to the full pipe blocks again, which is the stall the
        // tests need.
        fcntl(fds[1], F_SETFL, flags);
    }
    ~StalledPipe() {
        // A test that closes an end itself sets it to -1, so that it is not closed twice.
        for (int fd : fds)
            if (fd >= 0)
                close(fd);
    }
    // Everything written until the last writer closes.
    std::string ReadAll() const {
        std::string text;
        char buffer[65536];
        for (ssize_t n; (n = read(fds[0], buffer, sizeof buffer)) > 0;)
            text.append(buffer, static_cast<std::size_t>(n));
        return text;
    }
};

TEST(RequestLogTest, AStalledReaderCostsTheCallerNothingAndDroppedLinesAreCounted) {
    StalledPipe out;
    // Held in an optional so that the test can destroy the log while the pipe is still open.
    std::optional<Tavrin::Server::RequestLog> log(std::in_place, false, out.fds[1], 8);
    Tavrin::Server::ApiRequest request;
    request.method = "GET";
    request.path = "/health";
    Tavrin::Server::ApiResponse busy;
    busy.status = 503;
    busy.error = "Busy";
    const auto start = Clock::now();
    for (int i = 0; i < 100; ++i)
        log->Write(request, busy, 0.001);
    EXPECT_LT(Clock::now() - start, std::chrono::seconds(5)) << "a stalled reader held up the writes";

    // The reader comes back and takes everything the log still writes as it closes.
    std::string text;
    std::thread reader([&] { text = out.ReadAll(); });
    log.reset();
    // The reader sees the end only when no write end is open, so the join below would hang without
    // this. It must follow the reset, as the closing log still writes here.
    close(out.fds[1]);
    out.fds[1] = -1;
    reader.join();
    std::size_t lines = 0, dropped = 0, notes = 0;
    for (std::size_t at = text.find("\"status\":503"); at != std::string::npos;
         at = text.find("\"status\":503", at + 1))
        ++lines;
    // The opening text is 9 characters long, so the number starts at + 9: a note beginning "92 log
    // lines dropped" adds 92.
    for (std::size_t at = text.find("{\"note\":\""); at != std::string::npos;
         at = text.find("{\"note\":\"", at + 1), ++notes)
        dropped += std::stoul(text.substr(at + 9));
    EXPECT_GT(notes, 0u) << "the queue of 8 overflowed";
    EXPECT_EQ(lines + dropped, 100u) << "every line written or counted";
    EXPECT_NE(text.find(" log lines dropped\"}\n"), std::string::npos);
    EXPECT_NE(text.find("{\"time\":"), std::string::npos) << "the line format is unchanged";
}

// The server answers /health while standard output is a pipe nobody reads.
class RequestLogServerTest : public Tavrin::Testing::ServerFixture {};

TEST_F(RequestLogServerTest, AStalledStandardOutputDoesNotStallHealth) {
    // The fixture has already started a server; a new one is built once standard output is the
    // pipe.
    _server.reset();
    StalledPipe out;
    // Text still buffered here would otherwise be flushed into the full pipe later and block the
    // test.
    std::fflush(stdout);
    const int saved = dup(1);
    ASSERT_GE(dup2(out.fds[1], 1), 0);
    auto options = Options();
    options.logRequests = true;
    _server = std::make_unique<Tavrin::Server::TavrinServer>(options);
    Tavrin::Testing::HttpClient client(_server->Start());
    int answered = 0;
    const auto start = Clock::now();
    for (int i = 0; i < 300; ++i)
        answered += client.Get("/health").status == 200;
    const auto took = Clock::now() - start;
    // Closing gives up on lines a reader that never comes back would take.
    _server.reset();
    // Restored before the expectations, so that their failure messages reach the real output.
    dup2(saved, 1);
    close(saved);
    EXPECT_EQ(answered, 300);
    EXPECT_LT(took, std::chrono::seconds(10));
}

}  // namespace
