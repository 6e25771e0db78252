// The fuzz target's stress run in the normal test run: a fixed-seed stream of requests built
// from the API's own routes and fields, of wrong types and shapes, then mutated byte by byte,
// plus the seed corpus, on SQLite and (with a cluster) PostgreSQL. A broken answer names the
// input. Longer runs use the libFuzzer target (server/README.md).

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

#include "services/storage/postgres/postgres_storage.h"
#include "services/storage/storage_transaction.h"
#include "tests/server/api_fuzz_harness.h"

namespace Tavrin::Testing {
namespace {

// Draws its choices from one generator, so an input depends on the seed and on the number of draws
// before it. Adding a draw or a list entry changes the inputs that follow. The standard leaves the
// distribution's algorithm open, so another standard library may give a different stream for the
// same seed.
class InputMaker {
  public:
    explicit InputMaker(unsigned seed) : _random(seed) {}

    std::string Next() {
        auto flags = static_cast<unsigned char>(Below(256));
        // Mostly POST with a valid ticket, so that bodies reach the routes that read them.
        if (Below(2) == 0)
            flags = static_cast<unsigned char>((flags & ~0x1f) | 0x09);
        std::string input(1, static_cast<char>(flags));
        input += Target();
        // Neither the routes nor the pieces contain a newline, so before mutation this one is
        // where the harness splits target from body.
        input += '\n';
        // One body in four is bare text, which is rarely valid JSON. The others are objects built
        // from known field names.
        input += Below(4) == 0 ? Text() : Body(0);
        if (Below(3) == 0)
            Mutate(input);
        return input;
    }

  private:
    // Gives 0 to n - 1. n must be at least 1, as n - 1 wraps around for 0.
    std::size_t Below(std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n - 1)(_random); }
    // The list's length is taken from the array's type, so entries can be added without changing a
    // count.
    template <std::size_t N>
    const char* Pick(const char* const (&list)[N]) {
        return list[Below(N)];
    }

    std::string Target() {
        static const char* const routes[] = {"/health",
                                             "/metrics",
                                             "/api/auth/device",
                                             "/api/auth/register",
                                             "/api/auth/email",
                                             "/api/auth/social",
                                             "/api/account/link-social",
                                             "/api/realtime/token",
                                             "/api/player/statistics",
                                             "/api/player/user-data",
                                             "/api/player/display-name",
                                             "/api/player/avatar-url",
                                             "/api/player/",
                                             "/api/leaderboard/",
                                             "/api/leaderboard/Coins",
                                             "/api/friends",
                                             "/api/friends/add",
                                             "/api/friends/remove",
                                             "/api/title-data",
                                             "/social/oauth/token",
                                             "/social/graph/me",
                                             "/social/graph/",
                                             "/rooms",
                                             "/chat",
                                             "/api/",
                                             "/",
                                             "",
                                             "relative"};
        static const char* const pieces[] = {"Coins",
                                             "%",
                                             "%2",
                                             "%zz",
                                             "%00",
                                             "%2F..%2F",
                                             "%ff%fe",
                                             "/picture",
                                             "?",
                                             "&",
                                             "=",
                                             "+",
                                             "start=",
                                             "max=",
                                             "keys=",
                                             "type=large",
                                             "type=normal",
                                             "access_token=",
                                             "fields=first_name,last_name",
                                             "-1",
                                             "0",
                                             "100",
                                             "101",
                                             "99999999999999999999",
                                             "1e3",
                                             "0x1f",
                                             "%207",
                                             "GameSettings,Store",
                                             ",,,",
                                             "//",
                                             "..",
                                             "\xc3\x28",
                                             "\x01",
                                             " "};
        // Up to four pieces are glued on with nothing between them. "/api/leaderboard/Coins", "?",
        // "max=" and "101" make a well-formed query with a number to check, while other draws give
        // broken escapes or stray separators.
        std::string target = Pick(routes);
        for (std::size_t i = Below(5); i > 0; --i)
            target += Pick(pieces);
        // One target in forty grows by up to 19999 letters, to try long request lines.
        if (Below(40) == 0)
            target += std::string(Below(20000), 'a');
        return target;
    }

    std::string Text() {
        static const char* const texts[] = {"",
                                            "x",
                                            "Coins",
                                            "local/1",
                                            "local/999999999999",
                                            "http://127.0.0.1/a.png",
                                            "javascript:x",
                                            "test-device-secret-0123456789",
                                            "someone@example.com",
                                            "secret-pass",
                                            "\\u0000",
                                            "\\ud800",
                                            "\xff\xfe",
                                            "\xc3\xa9",
                                            "\xf0\x9f\x82\xa1",
                                            "\\\"",
                                            "Bot 1",
                                            "   ",
                                            "\\n",
                                            "B1"};
        std::string text = Pick(texts);
        // One text in twenty is lengthened by up to 69999 letters, far beyond what a name or an id
        // needs.
        if (Below(20) == 0)
            text += std::string(Below(70000), 'z');
        return text;
    }

    std::string Value(int depth) {
        // The integers sit on both sides of the 32-bit and 64-bit limits: 2147483647 fits a signed
        // 32-bit integer and 2147483648 does not. 1e400 is too large for a double, and 00 is not
        // valid JSON.
        static const char* const numbers[] = {"0",
                                              "-1",
                                              "7",
                                              "2147483647",
                                              "2147483648",
                                              "-2147483649",
                                              "9223372036854775807",
                                              "9223372036854775808",
                                              "18446744073709551615",
                                              "-9223372036854775808",
                                              "1e400",
                                              "1.5",
                                              "-0",
                                              "00",
                                              "1e2"};
        // From depth 4 on, just the first four cases can be drawn, and none of them calls Value or
        // Body. That ends the recursion. Above that depth, three cases in seven nest further.
        switch (depth > 3 ? Below(4) : Below(7)) {
            case 0:
                return "\"" + Text() + "\"";
            case 1:
                return Pick(numbers);
            case 2:
                return Pick({"null", "true", "false"});
            case 3:
                // One draw in thirty gives up to 4999 opening brackets that are never closed, to
                // try the parser on deep nesting.
                return Below(30) == 0 ? std::string(Below(5000), '[') : "\"" + Text() + "\"";
            case 4:
            case 5:
                return Body(depth + 1);
            default: {
                std::string list = "[";
                // i counts down, so the comma is left out after the last element, when i is 1.
                // Three elements get two commas, and an empty list is possible.
                for (std::size_t i = Below(4); i > 0; --i)
                    list += Value(depth + 1) + (i > 1 ? "," : "");
                return list + "]";
            }
        }
    }

    std::string Body(int depth) {
        static const char* const fields[] = {
            "deviceId", "displayName", "email",     "password",  "accessToken", "statistics",
            "sequence", "data",        "avatarUrl", "playerId",  "permissions", "Coins",
            "token",    "bad name",    "",          "first_name"};
        std::string body = "{";
        // The names are drawn independently, so an object can hold the same field twice, and a
        // field often gets a value of the wrong type.
        for (std::size_t i = Below(5); i > 0; --i)
            body += "\"" + std::string(Pick(fields)) + "\":" + Value(depth) + (i > 1 ? "," : "");
        return body + "}";
    }

    // Makes one to eight small edits. Position 0 is never touched, so the flag byte chosen in Next
    // stays, while the newline after the target can be changed or lost.
    void Mutate(std::string& input) {
        // The size is tested before each edit, because an erase or a cut can leave just the flag
        // byte, and Below(0) must not be called.
        for (std::size_t i = 1 + Below(8); i > 0 && input.size() > 1; --i) {
            std::size_t at = 1 + Below(input.size() - 1);
            switch (Below(5)) {
                case 0:
                    input[at] = static_cast<char>(Below(256));
                    break;
                case 1:
                    input.insert(at, 1, static_cast<char>(Below(256)));
                    break;
                case 2:
                    // An erase that reaches past the end stops there, so the length needs no
                    // check.
                    input.erase(at, 1 + Below(8));
                    break;
                case 3:
                    // Cuts the input off at this point, as if it had been sent in part. At least
                    // the flag byte remains.
                    input.resize(at);
                    break;
                default:
                    // Repeats up to 31 bytes in place. substr makes a copy first, so inserting
                    // into the same string is fine.
                    input.insert(at, input.substr(at, Below(32)));
            }
        }
    }

    std::mt19937 _random;
};

// Shows an input in a failure message. Backslash is written as hex too, so a \\x in the output
// always stands for an escaped byte.
std::string Printable(const std::string& input) {
    std::ostringstream out;
    // The unsigned type matters: a signed char of 0x80 or more would be negative and give wrong
    // digits after the shift. The byte 0x0a becomes \\x0a, as the shift and the mask yield
    // integers, which print as one hex digit each.
    for (unsigned char c : input) {
        if (c >= 0x20 && c < 0x7f && c != '\\')
            out << c;
        else
            out << "\\x" << std::hex << (c >> 4) << (c & 15) << std::dec;
    }
    // Inputs can run to many thousands of bytes. The cut is made after escaping, so a long input
    // is shown in part.
    return out.str().substr(0, 600);
}

// The length is passed along with the bytes, so zero bytes inside an input survive. The check does
// not end the test; StressRun decides when to stop.
void Feed(ApiFuzzHarness& harness, const std::string& input) {
    auto broken = harness.Run(reinterpret_cast<const std::uint8_t*>(input.data()), input.size());
    EXPECT_EQ(broken, "") << "input: " << Printable(input);
}

// Corpus files are all fed, even after one has failed. The generated inputs stop at the first
// failure, and are skipped if the corpus has already failed.
void StressRun(ApiFuzzHarness& harness, int inputs) {
    for (const auto& file : std::filesystem::directory_iterator(TAVRIN_FUZZ_CORPUS)) {
        // Binary mode keeps the bytes as they are on systems that translate line ends.
        std::ifstream in(file.path(), std::ios::binary);
        std::stringstream bytes;
        bytes << in.rdbuf();
        Feed(harness, bytes.str());
    }
    InputMaker maker(20261223);
    for (int i = 0; i < inputs && !::testing::Test::HasFailure(); ++i)
        Feed(harness, maker.Next());
}

TEST(ApiFuzzTest, StressOnSQLite) {
    ApiFuzzHarness harness;
    StressRun(harness, 3000);
}

TEST(ApiFuzzTest, StressOnPostgreSQL) {
    const char* cluster = std::getenv("TAVRIN_TEST_POSTGRES");
    // Set but empty counts as not set.
    if (!cluster || !*cluster)
        GTEST_SKIP() << "TAVRIN_TEST_POSTGRES is not set: no PostgreSQL cluster to test on";
    std::random_device random;
    // The random number keeps runs on the same cluster apart. The name is lower-case letters and
    // digits, so it can stand in SQL without quotes.
    std::string schema = "fuzz" + std::to_string(random());
    Services::PostgresStorage admin(cluster, 1);
    // The schema must exist before the harness opens its storage, which creates its tables in
    // there.
    admin.Write([&](Services::StorageTransaction& tx) { tx.Execute("CREATE SCHEMA " + schema); });
    {
        // The search path is set in the connection string, so it holds for each connection the
        // harness opens, and unqualified table names resolve to this schema. The block ends the
        // harness, and its connections with it, before the schema is dropped.
        ApiFuzzHarness harness(std::string(cluster) + " options='-c search_path=" + schema + "'");
        StressRun(harness, 1500);
    }
    // CASCADE is needed because the schema still holds the tables of the run.
    admin.Write([&](Services::StorageTransaction& tx) { tx.Execute("DROP SCHEMA " + schema + " CASCADE"); });
}

}  // namespace
}  // namespace Tavrin::Testing
