/*
 * Checks how addresses are split and judged, and what that means for sending passwords. Url::Parse
 * is run over tables of accepted and rejected text, and IsLoopback over real loopback addresses
 * and names that merely resemble them. The backend test then combines both ideas: a password may
 * go over https, to this machine, or where plain text was explicitly allowed.
 */
#include "platform/net/url.h"

#include <gtest/gtest.h>

#include "platform/backend/http_backend.h"
#include "platform/engine/main_queue.h"
#include "platform/net/web_client.h"

namespace {

TEST(UrlTest, OnlyHttpAndHttpsAddressesParse) {
    struct Case {
        const char* text;
        bool parses;
        const char* host;
        int port;
        const char* target;
    };
    const Case cases[] = {
        {"http://127.0.0.1:48210", true, "127.0.0.1", 48210, "/"},
        {"https://cards.example.org/social/graph/1/picture?type=large", true, "cards.example.org", 443,
         "/social/graph/1/picture?type=large"},
        {"HTTP://host?x=1", true, "host", 80, "/?x=1"},
        {"http://[::1]:8080/a", true, "::1", 8080, "/a"},
        {"file:///etc/passwd", false, "", 0, ""},
        {"javascript:alert(1)", false, "", 0, ""},
        {"http://user@host/", false, "", 0, ""},
        {"http://host:0/", false, "", 0, ""},
        {"http://host:99999/", false, "", 0, ""},
        {"http:///path", false, "", 0, ""},
        {"http://host/a b", false, "", 0, ""},
    };
    for (const auto& c : cases) {
        auto url = Url::Parse(c.text);
        // Compares before the value is used; rejected text has no parts to check.
        ASSERT_EQ(url.has_value(), c.parses) << c.text;
        if (!url)
            continue;
        EXPECT_EQ(url->host, c.host) << c.text;
        EXPECT_EQ(url->port, c.port) << c.text;
        EXPECT_EQ(url->target, c.target) << c.text;
    }
}

TEST(UrlTest, LoopbackMeansThisMachineOnly) {
    for (const char* text : {"http://localhost", "http://127.0.0.1:1", "http://127.9.8.7", "http://[::1]"})
        EXPECT_TRUE(Url::Parse(text)->IsLoopback()) << text;
    for (const char* text : {"http://127.evil.example", "http://128.0.0.1", "http://10.0.0.1",
                             "http://127.0.0.1.nip.io", "http://localhost.example"})
        EXPECT_FALSE(Url::Parse(text)->IsLoopback()) << text;
}

TEST(HttpBackendTest, APasswordNeverTravelsInPlainTextToAnotherMachine) {
    Engine::MainQueue queue;
    auto web = std::make_shared<WebClient>();
    struct Case {
        const char* server;
        bool insecure;
        bool mayCarryPassword;
    };
    // The first two rows differ just in the `insecure` flag, which is what lets a plain http
    // server on another machine receive a password.
    const Case cases[] = {{"http://192.0.2.1:48210", false, false},
                          {"http://192.0.2.1:48210", true, true},
                          {"https://192.0.2.1", false, true},
                          {"http://127.0.0.1:48210", false, true}};
    for (const auto& c : cases) {
        HttpBackend backend(queue, web, c.server, c.insecure);
        EXPECT_EQ(backend.MaySendPassword(), c.mayCarryPassword) << c.server;
    }
    HttpBackend remote(queue, web, "http://192.0.2.1:48210");
    std::vector<std::string> errors;
    auto record = [&](const std::optional<BackendError>& error, const BackendLogin&) {
        errors.push_back(error ? error->error : "");
    };
    remote.LogInWithEmail("a@example.com", "secret-1", record);
    remote.Register("A", "a@example.com", "secret-1", record);
    EXPECT_TRUE(errors.empty());  // never inside the call
    // The refusals wait in the queue and reach the callback here, one for the log-in and one for
    // the registration.
    queue.Drain();
    EXPECT_EQ(errors, (std::vector<std::string>{"InsecureConnection", "InsecureConnection"}));
}

}  // namespace
