#pragma once
// Runs a program of the build as a child process, for tests that start real processes.

#include <string>
#include <vector>

struct ProcessResult {
    int exitCode = -1;
    std::string output;  // standard output and standard error, interleaved
};

// Runs bin/<program> with the arguments, extra environment entries ("NAME=value") and optional
// standard input; gives up and kills it after timeoutSeconds.
ProcessResult RunProgram(const std::string& program, const std::vector<std::string>& args,
                         const std::vector<std::string>& env = {}, const std::string& input = "",
                         int timeoutSeconds = 120);

// Runs the game with its embedded server on a free port of its own, so that games of tests
// running side by side never meet on the default port.
ProcessResult RunGame(std::vector<std::string> args, const std::vector<std::string>& env = {},
                      int timeoutSeconds = 120);

std::string ProgramPath(const std::string& program);
std::string TempDirectory(const std::string& tag);

// A port of 127.0.0.1 that the system has just handed out and nothing listens on; with
// keepListening it is held by a listener that never answers, until CloseListener(fd).
int FreePort(int* keepListening = nullptr);
void CloseListener(int fd);
