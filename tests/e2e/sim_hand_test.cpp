// Runs the real tavrin-sim program on tables of hands and checks every answer line.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/engine/random.h"
#include "rules/deck.h"
#include "rules/jack_hand.h"
#include "rules/jack_hand_extensions.h"

// posix_spawn takes the environment as an argument, and this hands the test's own on to the child.
extern char** environ;

namespace {

// The status stays -1 both when the program could not be started and when a signal ended it.
struct Run {
    int status = -1;
    std::string out;
    std::string err;
};

std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Starts tavrin-sim with the arguments, standard input from a file holding `input`.
Run Sim(std::vector<std::string> args, const std::string& input = "") {
    // Process id and test name keep tests that run in parallel apart. Calls within one test share
    // the path, which works because each call removes the directory before it returns.
    const auto dir = std::filesystem::temp_directory_path() /
                     ("tavrin-sim-e2e-" + std::to_string(::getpid()) + "-" +
                      ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(dir);
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before the child opens it.
    std::ofstream(dir / "in", std::ios::binary) << input;

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // With files in place of pipes the child can't block on a full pipe, so it is simply waited
    // for and its output read afterwards.
    posix_spawn_file_actions_addopen(&actions, 0, (dir / "in").c_str(), O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, (dir / "out").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 2, (dir / "err").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    // The program path becomes argv[0]. The arguments were taken by value, so the caller's list
    // stays as it was.
    args.insert(args.begin(), TAVRIN_SIM_PATH);
    std::vector<char*> argv;
    for (auto& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);

    Run run;
    pid_t pid = 0;
    if (posix_spawn(&pid, TAVRIN_SIM_PATH, &actions, nullptr, argv.data(), environ) == 0) {
        int status = 0;
        ::waitpid(pid, &status, 0);
        run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    posix_spawn_file_actions_destroy(&actions);
    run.out = ReadFile(dir / "out");
    run.err = ReadFile(dir / "err");
    std::filesystem::remove_all(dir);
    return run;
}

TEST(SimHand, OneHandOrOneComparisonFromTheArguments) {
    auto run = Sim({"hand", "AS", "KH"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "21 21 SpecialTwoCard Black Jack\n");
    run = Sim({"hand", "AS", "KH", "vs", "KC", "AD"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "1\n");
}

// An answer to one hand holds the absolute points, the points, the hand type and the result text,
// the same order in which the random test below builds it. A comparison answers with a single
// number.
TEST(SimHand, ATableOfHandsFromStandardInput) {
    struct Row {
        const char* line;
        const char* answer;
    };
    // The ace explains most sums. It is 11 in AS 9H (20), 10 in AS 5H 5D (20), and 1 in AS 9H 5D
    // (15), where 10 would pass 21; four aces make 4. Five cards adding up to 15 count as 21, but
    // 10S 5H 3D 2C 2S stays a normal 22. In comparisons two five-card hands tie at 15 and 19, and
    // 25 points rank above 20, so going over 21 does not lose here. Between two Black Jacks the
    // suit of the ace decides, not that of the king.
    const Row table[] = {
        {"AS KH", "21 21 SpecialTwoCard Black Jack"},
        {"AS AH", "21 21 SpecialTwoCard CC"},
        {"AS 9H", "20 20 Normal 20 Points"},
        {"KS QH", "20 20 Normal 20 Points"},
        {"AS", "11 11 Normal 11 Points"},
        {"AS 5H 5D", "20 20 Normal 20 Points"},
        {"AS 9H 5D", "15 15 Normal 15 Points"},
        {"AS AH 9D", "20 20 Normal 20 Points"},
        {"AS AH AD", "21 21 Normal 21 Points"},
        {"KS QH 5D", "25 25 Normal 25 Points"},
        {"AS AH AD AC", "4 4 Normal 4 Points"},
        {"AS 10H 5D 5C", "21 21 Normal 21 Points"},
        {"2S 3H 4D 5C AS", "15 21 FiveHigher 5 Cards"},
        {"10S 5H 3D 2C 2S", "22 22 Normal 22 Points"},
        {"  10h\tad  ", "21 21 SpecialTwoCard Black Jack"},
        {"2S 3H 4D 5C AS vs AS 10H 5D 5C", "1"},
        {"2S 3H 4D 5C AS vs 2D 2H 4S 5D 6C", "0"},
        {"AD 10C vs 2S 3H 4D 5C AS", "1"},
        {"AS KH vs KC AD", "1"},
        {"AH KS vs AD KC", "-1"},
        {"AS AH vs AS KH", "1"},
        {"KS QH vs KD 9H", "1"},
        {"10S 8H vs 9D 9H", "0"},
        {"KS QH 5D vs 10S KH", "1"},
    };
    std::string input, expected;
    bool crlf = false;  // every other line ends the way another system writes it
    for (const auto& row : table) {
        input += std::string(row.line) + (crlf ? "\r\n" : "\n");
        crlf = !crlf;
        // The answers end in a plain newline whichever ending the input line had.
        expected += std::string(row.answer) + "\n";
    }
    const auto run = Sim({"hand", "-"}, input);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, expected);
    EXPECT_EQ(run.err, "");
}

// The letter is picked by the enum value of the suit: 0 is C, 1 is H, 2 is D and 3 is S.
// Reordering the enum would silently write wrong cards.
std::string Notation(const Tavrin::Model::Card& card) {
    std::string text = card.NumberString();
    text.push_back("CHDS"[static_cast<int>(card.Suit())]);
    return text;
}

// Compares the program with the rules classes linked into this test, so it finds differences in
// parsing and printing but not a mistake in a rule that both share. The fixed seed makes a failing
// hand come back on the next run.
TEST(SimHand, AgreesWithTheRulesOnRandomHands) {
    Engine::Random random(2024);
    std::string input, expected;
    for (int i = 0; i < 1000; ++i) {
        const auto deck = Tavrin::Model::Deck::Shuffled(random);
        const int n = random.Range(1, 6);
        const int m = random.Range(1, 6);
        const std::vector<Tavrin::Model::Card> a(deck.begin(), deck.begin() + n);
        // The second hand starts where the first ends, so no card is in both.
        const std::vector<Tavrin::Model::Card> b(deck.begin() + n, deck.begin() + n + m);
        std::string line;
        for (const auto& c : a) {
            line += Notation(c);
            line += ' ';
        }
        const Tavrin::Model::JackHand first(a), second(b);
        std::ostringstream answer;
        // Even rounds ask about one hand and odd rounds about a comparison, 500 of each. The
        // second hand is drawn in either case.
        if (i % 2 == 0) {
            answer << first.AbsolutePoints() << ' ' << first.Points() << ' ' << ToString(first.HandType())
                   << ' ' << Tavrin::Model::JackHandExtensions::Result(first) << '\n';
        } else {
            // No space is needed in front, because the loop above leaves one after each card: "AS
            // KH vs KC AD".
            line += "vs";
            for (const auto& c : b) {
                line += ' ';
                line += Notation(c);
            }
            answer << first.CompareTo(second) << '\n';
        }
        expected += answer.str();
        input += line;
        input += '\n';
    }
    // All thousand lines go to a single process, so one answer too many or too few shifts the rest
    // and fails the comparison.
    const auto run = Sim({"hand", "-"}, input);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, expected);
}

TEST(SimHand, BadInputNamesTheCardOrLineAndExitsTwo) {
    struct Case {
        std::vector<std::string> args;
        std::string input;
        std::string out;
        std::string errorMentions;
    };
    const Case cases[] = {
        {{"hand", "AS", "1S"}, "", "", "'1S'"},
        {{"hand", "AS", "K"}, "", "", "'K'"},
        {{"hand", "AS", "KX"}, "", "", "'KX'"},
        {{"hand", "AS", "vs"}, "", "", "after 'vs' has no cards"},
        {{"hand", "AS", "vs", "KH", "vs", "2C"}, "", "", "'vs'"},
        {{"hand"}, "", "", "required"},
        {{}, "", "", "subcommand"},
        {{"hand", "-"}, "AS KH\nAS 11H\nKS\n", "21 21 SpecialTwoCard Black Jack\n", "line 2: '11H'"},
        {{"hand", "-"}, "AS KH\n\n", "21 21 SpecialTwoCard Black Jack\n", "line 2: the hand has no cards"},
    };
    for (const auto& c : cases) {
        const auto run = Sim(c.args, c.input);
        EXPECT_EQ(run.status, 2) << c.errorMentions;
        EXPECT_EQ(run.out, c.out) << c.errorMentions;
        EXPECT_NE(run.err.find(c.errorMentions), std::string::npos) << run.err;
    }
}

}  // namespace
