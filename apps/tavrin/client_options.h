#pragma once
// The command line of the tavrin client.

#include <cstdint>
#include <optional>
#include <string>

#include "apps/tavrin/embedded_server.h"

struct ClientOptions {
    bool headless = false;
    std::optional<long> frames;  // quit after this many frames
    std::string screenshot;      // PNG of the last frame, written before quitting
    std::string dataDir;
    bool fixedStep = false;     // advance the game clock by exactly 1/60 s per frame
    bool singlePlayer = false;  // open the single-player table straight from start-up
    std::string room;           // the table kind's id for singlePlayer; empty: the first kind
    bool autoplay = false;      // the computer routine drives the local seat
    std::optional<unsigned long long> seed;
    // Empty: the server on 127.0.0.1:embeddedPort, started in this process when none answers there.
    std::string server;
    std::uint16_t embeddedPort = EmbeddedServer::PORT;
    bool insecure = false;  // send passwords over plain http to a host outside this machine
    bool debug = false;     // debugging keys and the preference wipe
    std::string tour;       // write a picture of every panel into this folder, then quit
    std::string language;   // "English", "Italian", "Japanese" or "Chinese", kept for later runs
};

// Fills options from the command line. Returns an exit code when the program should stop
// (0 after --help or --version; 2 after an unknown option or a malformed value, with the usage),
// or nothing to go on.
std::optional<int> ParseClientOptions(int argc, char** argv, ClientOptions& options);
