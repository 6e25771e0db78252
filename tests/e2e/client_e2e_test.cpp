/*
 * Runs the built game as a separate process and judges it from outside, by its exit code, its
 * printed text and the files it leaves in its data directory. An exit code of 0 means a run that
 * ended normally, even with damaged preferences or no server to play on; 2 means that the command
 * line was refused. Runs are kept short with --frames, and the temporary directories keep the
 * tests from seeing each other's files.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "tests/e2e/picture_check.h"
#include "tests/e2e/process_runner.h"

namespace {

TEST(ClientE2E, HeadlessRunEndsCleanlyAfterItsFrames) {
    const std::string data = TempDirectory("headless");
    auto r = RunGame({"--headless", "--frames", "120", "--data-dir", data});
    EXPECT_EQ(r.exitCode, 0) << r.output;
    // The preferences file shows that the run got as far as saving its state, which the exit code
    // alone would not tell.
    EXPECT_TRUE(std::filesystem::exists(data + "/prefs.json")) << r.output;
    std::filesystem::remove_all(data);
}

TEST(ClientE2E, ScreenshotOfTheMenuIsAPicture) {
    // Mesa's EGL keeps allocations past exit under the offscreen driver; they are not ours.
    struct Case {
        const char* driver;
        std::vector<std::string> env;
    };
    // The leak setting applies to the offscreen run alone, so leaks are not masked in the dummy
    // run. It has an effect just in builds with the address sanitizer.
    const Case cases[] = {
        {"dummy", {"SDL_VIDEODRIVER=dummy"}},
        {"offscreen", {"SDL_VIDEODRIVER=offscreen", "ASAN_OPTIONS=detect_leaks=0"}},
    };
    for (const auto& c : cases) {
        // A new directory for each driver, so a picture from the first run cannot pass for one
        // from the second.
        const std::string data = TempDirectory(std::string("shot-") + c.driver);
        const std::string shot = data + "/shot.png";
        auto r = RunGame({"--frames", "30", "--screenshot", shot, "--data-dir", data}, c.env);
        EXPECT_EQ(r.exitCode, 0) << c.driver << "\n" << r.output;
        // A blank picture has one colour or very few, so more than 20 shows that something was
        // drawn without tying the test to exact pixels.
        EXPECT_GT(DistinctColours(shot), 20u) << c.driver << ": the picture looks blank\n" << r.output;
        std::filesystem::remove_all(data);
    }
}

TEST(ClientE2E, BadCommandLinesAndDamagedPreferencesGiveClearMessages) {
    const std::string data = TempDirectory("bad");
    auto unknown = RunGame({"--headless", "--frames", "2", "--no-such-thing", "--data-dir", data});
    EXPECT_EQ(unknown.exitCode, 2) << "an unknown option stops the game before it starts";
    EXPECT_NE(unknown.output.find("--no-such-thing"), std::string::npos) << unknown.output;
    EXPECT_NE(unknown.output.find("--headless"), std::string::npos) << "the usage follows\n"
                                                                    << unknown.output;
    // No preferences file means that the refusal came before the game touched its data directory.
    EXPECT_FALSE(std::filesystem::exists(data + "/prefs.json")) << unknown.output;

    auto malformed = RunProgram("tavrin", {"--headless", "--frames", "many"});
    EXPECT_EQ(malformed.exitCode, 2);
    EXPECT_NE(malformed.output.find("--frames"), std::string::npos) << malformed.output;

    { std::ofstream(data + "/prefs.json") << "{\"Coins\":{\"i\":12"; }
    // The block above closes its stream at the brace, so the cut-off JSON is on disk before the
    // game reads it. Damaged preferences are reported but do not stop the run.
    auto damaged = RunGame({"--headless", "--frames", "2", "--data-dir", data});
    EXPECT_EQ(damaged.exitCode, 0) << damaged.output;
    EXPECT_NE(damaged.output.find("Preferences damaged"), std::string::npos) << damaged.output;
    bool keptAside = false;
    for (const auto& entry : std::filesystem::directory_iterator(data))
        keptAside |= entry.path().filename().string().rfind("prefs.json.damaged-", 0) == 0;
    EXPECT_TRUE(keptAside) << "the damaged file is set aside, not overwritten";

    auto help = RunProgram("tavrin", {"--help"});
    EXPECT_EQ(help.exitCode, 0);
    for (const char* option : {"--headless", "--frames", "--screenshot", "--data-dir"})
        EXPECT_NE(help.output.find(option), std::string::npos) << option;
    std::filesystem::remove_all(data);
}

TEST(ClientE2E, TheGameUsesOrStartsItsOwnServerUnlessToldAnother) {
    const std::string data = TempDirectory("server");
    // The port is picked at run time, so the test does not depend on a fixed number being free on
    // the machine.
    const int port = FreePort();
    ASSERT_NE(port, 0);
    auto own = RunProgram("tavrin", {"--headless", "--frames", "3", "--embedded-port", std::to_string(port),
                                     "--data-dir", data});
    EXPECT_EQ(own.exitCode, 0) << own.output;
    EXPECT_NE(own.output.find("Started the game's server at http://127.0.0.1:" + std::to_string(port)),
              std::string::npos)
        << own.output;
    EXPECT_TRUE(std::filesystem::exists(data + "/tavrin.db")) << "the database lives in the data directory";

    const std::string elsewhere = TempDirectory("elsewhere");
    // The address of another server is enough to keep the game from starting its own, and the run
    // still ends with 0. The separate directory matters, since the first one already holds a
    // database.
    auto other = RunProgram(
        "tavrin", {"--headless", "--frames", "3", "--server", "http://127.0.0.1:1", "--data-dir", elsewhere});
    EXPECT_EQ(other.exitCode, 0) << other.output;
    EXPECT_FALSE(std::filesystem::exists(elsewhere + "/tavrin.db")) << "no server of its own with --server";

    // The address must have a scheme the game can use; a file address is refused at the start,
    // with a message that names the option.
    auto bad = RunProgram("tavrin", {"--headless", "--frames", "1", "--server", "file:///etc/passwd"});
    EXPECT_EQ(bad.exitCode, 2);
    EXPECT_NE(bad.output.find("--server"), std::string::npos) << bad.output;

    // 0 and 65536 lie just outside the valid ports 1 to 65535. In the last case 5000 is valid by
    // itself, but a port for the game's own server contradicts --server. The first entry spells
    // out its type because the compiler cannot deduce one from bare braces.
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"--embedded-port", "0"},
          {"--embedded-port", "65536"},
          {"--embedded-port", "5000", "--server", "http://127.0.0.1:1"}}) {
        std::vector<std::string> line{"--headless", "--frames", "1"};
        line.insert(line.end(), args.begin(), args.end());
        auto refused = RunProgram("tavrin", line);
        EXPECT_EQ(refused.exitCode, 2) << args[1] << "\n" << refused.output;
        EXPECT_NE(refused.output.find("--embedded-port"), std::string::npos) << refused.output;
    }
    std::filesystem::remove_all(data);
    std::filesystem::remove_all(elsewhere);
}

TEST(ClientE2E, WhenAnotherProgramHoldsItsPortTheGamePlaysOffline) {
    const std::string data = TempDirectory("held");
    int listener = -1;
    // Passing the listener keeps the port occupied by the test itself, so the game's server finds
    // it taken.
    const int port = FreePort(&listener);
    ASSERT_NE(port, 0);
    auto r = RunProgram("tavrin", {"--headless", "--frames", "3", "--embedded-port", std::to_string(port),
                                   "--data-dir", data});
    // Closed after the game has ended; any sooner, and the game's server could get the port and
    // the test would miss the offline case.
    CloseListener(listener);
    EXPECT_EQ(r.exitCode, 0) << r.output;
    // The text stops at the bracket because the reason that follows is not part of the check.
    EXPECT_NE(r.output.find("The game's server could not start ("), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("playing offline"), std::string::npos) << r.output;
    std::filesystem::remove_all(data);
}

}  // namespace

namespace {

TEST(ClientE2E, StartUpFlagsOfTheTableAreTakenAndCheckedTogether) {
    const std::string data = TempDirectory("flags");
    auto ok = RunGame({"--headless", "--frames", "5", "--fixed-step", "--single-player", "--room", "room_1",
                       "--autoplay", "--data-dir", data});
    EXPECT_EQ(ok.exitCode, 0) << ok.output;
    // The exit code shows that the flags were accepted together; this also rules out a flag that
    // was reported as unknown but passed over.
    EXPECT_EQ(ok.output.find("Unknown option"), std::string::npos) << ok.output;

    // --room depends on --single-player. Without it the run is refused, and the message must name
    // the flag that is absent, not just the one given.
    auto lonelyRoom =
        RunProgram("tavrin", {"--headless", "--frames", "2", "--room", "1", "--data-dir", data});
    EXPECT_EQ(lonelyRoom.exitCode, 2);
    EXPECT_NE(lonelyRoom.output.find("--single-player"), std::string::npos) << lonelyRoom.output;
    std::filesystem::remove_all(data);
}

}  // namespace
