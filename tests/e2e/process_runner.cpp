/*
 * Starts programs of the build and collects what they print, and supplies the temporary
 * directories and loopback ports that tests need around them. RunProgram forks, feeds standard
 * input through one pipe and drains the output from another until it closes or the deadline
 * passes, then reaps the child. RunGame adds a port from FreePort and goes the same way.
 */
#include "tests/e2e/process_runner.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>

std::string ProgramPath(const std::string& program) {
    return std::string(TAVRIN_BIN_DIR) + "/" + program;
}

std::string TempDirectory(const std::string& tag) {
    auto dir =
        std::filesystem::temp_directory_path() / ("tavrin-e2e-" + tag + "-" + std::to_string(::getpid()));
    // The process id keeps test processes running side by side apart; a directory left by an
    // earlier process with the same id is emptied first.
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir.string();
}

ProcessResult RunProgram(const std::string& program, const std::vector<std::string>& args,
                         const std::vector<std::string>& env, const std::string& input, int timeoutSeconds) {
    int out[2], in[2];
    // Close-on-exec drops the child's spare pipe ends, while the dup2 copies on 0, 1 and 2 lack
    // the flag and survive. Without it the child would hold the write end of its own standard
    // input and never see its end.
    if (::pipe2(out, O_CLOEXEC) != 0 || ::pipe2(in, O_CLOEXEC) != 0)
        return {};
    const std::string path = ProgramPath(program);
    const pid_t child = ::fork();
    if (child == 0) {
        ::dup2(in[0], 0);
        ::dup2(out[1], 1);
        ::dup2(out[1], 2);
        for (const auto& e : env)
            ::putenv(const_cast<char*>(e.c_str()));
        std::vector<char*> argv{const_cast<char*>(path.c_str())};
        for (const auto& a : args)
            argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        ::execv(path.c_str(), argv.data());
        // Reached only when execv fails; the message goes down the output pipe and the caller sees
        // exit code 127.
        std::perror("execv");
        ::_exit(127);
    }
    ::close(out[1]);
    ::close(in[0]);
    if (!input.empty()) {
        ssize_t ignored = ::write(in[1], input.data(), input.size());
        (void)ignored;
    }
    ::close(in[1]);

    ProcessResult result;
    // One deadline for the whole run, so a program that keeps printing is not given more time.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeoutSeconds);
    char buffer[4096];
    for (;;) {
        pollfd p{out[0], POLLIN, 0};
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            ::kill(child, SIGKILL);
            result.output += "\n[killed: timed out]";
            break;
        }
        // A timeout or an interrupted poll goes back to the deadline check, which alone decides
        // when to give up.
        if (::poll(&p, 1, static_cast<int>(left.count())) <= 0)
            continue;
        const ssize_t n = ::read(out[0], buffer, sizeof buffer);
        // Zero means that every write end is closed, normally because the child has ended.
        if (n <= 0)
            break;
        result.output.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(out[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    // A child killed at the deadline by SIGKILL (9) gives 128 + 9 = 137.
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return result;
}

ProcessResult RunGame(std::vector<std::string> args, const std::vector<std::string>& env,
                      int timeoutSeconds) {
    args.push_back("--embedded-port");
    args.push_back(std::to_string(FreePort()));
    return RunProgram("tavrin", args, env, "", timeoutSeconds);
}

int FreePort(int* keepListening) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return 0;
    // The zeroed port makes bind pick a free one, and getsockname then reads back which.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0 ||
        (keepListening && ::listen(fd, 4) != 0)) {
        ::close(fd);
        return 0;
    }
    // The kernel completes connections to a listening socket by itself, so a client connects and
    // then waits for an answer in vain.
    if (keepListening)
        *keepListening = fd;
    else
        ::close(fd);
    return ntohs(address.sin_port);
}

void CloseListener(int fd) {
    ::close(fd);
}
