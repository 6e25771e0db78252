// Chat service load: --clients connected clients of --friends mutual friends each (a ring: each
// player's friends are the nearest on both sides). Prints
//   - presence fan-out: the time from a status change entering the service to its frame waiting
//     for every friend, 50th and 99th percentile over --changes changes;
//   - private messages: messages a second through the service, and the 50th/99th percentile of
//     one message's way to its target (and the echo to its sender).
// The service's core only: the transport adds a write per frame on top.
//
//   tavrin-chat-bench [--clients 10000] [--friends 50] [--changes 2000] [--messages 200000]

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <random>
#include <string>
#include <unordered_map>
#include <vector>

#include <nlohmann/json.hpp>

#include "services/chat/chat_service.h"
#include "services/realtime_tokens.h"
#include "services/service_config.h"

using Tavrin::Services::ChatConfig;
using Tavrin::Services::ChatService;
using Clock = std::chrono::steady_clock;

namespace {

int Flag(int argc, char** argv, const char* name, int fallback) {
    for (int i = 1; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], name) == 0)
            return std::atoi(argv[i + 1]);
    return fallback;
}

double Percentile(std::vector<double> values, double p) {
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[static_cast<std::size_t>(p * static_cast<double>(values.size() - 1))];
}

std::string Id(int i) {
    return "player-" + std::to_string(i);
}

}  // namespace

int main(int argc, char** argv) {
    const int clients = Flag(argc, argv, "--clients", 10000);
    const int friends = Flag(argc, argv, "--friends", 50);
    const int changes = Flag(argc, argv, "--changes", 2000);
    const int messages = Flag(argc, argv, "--messages", 200000);
    const int half = friends / 2;

    auto serviceConfig = Tavrin::Services::ServiceConfig::Default();
    Tavrin::Services::RealtimeTokens tokens(std::string(32, 'b'), serviceConfig);
    ChatConfig config;
    config.nowMs = [] {
        return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now().time_since_epoch()).count();
    };
    // The load is the point here, not the limits.
    config.messagesPerSecond = 1e9;
    config.messageBurst = 1e9;
    auto ring = [&](const std::string& player) {
        const int i = std::stoi(player.substr(7));
        std::vector<std::string> ids;
        for (int d = 1; d <= half; ++d) {
            ids.push_back(Id((i + d) % clients));
            ids.push_back(Id((i - d + clients) % clients));
        }
        return ids;
    };
    ChatService chat(tokens, ring, config);

    std::vector<ChatService::SessionId> sessions(clients);
    const auto connectStart = Clock::now();
    for (int i = 0; i < clients; ++i) {
        sessions[i] = chat.Open();
        chat.Receive(
            sessions[i],
            nlohmann::json{
                {"op", "connect"}, {"version", "2.0"}, {"username", Id(i)}, {"token", tokens.Issue(Id(i))}}
                .dump());
    }
    for (int i = 0; i < clients; ++i) {
        chat.Receive(sessions[i], nlohmann::json{{"op", "addFriends"}, {"users", ring(Id(i))}}.dump());
        chat.Receive(sessions[i], R"({"op":"status","status":2})");
    }
    for (auto id : chat.TakeReady())
        chat.TakeOutgoing(id);
    const double connectSeconds = std::chrono::duration<double>(Clock::now() - connectStart).count();

    std::mt19937 random(7);
    std::vector<double> fanOut;
    std::size_t delivered = 0;
    for (int n = 0; n < changes; ++n) {
        const int who = static_cast<int>(random() % clients);
        const std::string frame = n % 2 ? R"({"op":"status","status":2})" : R"({"op":"status","status":3})";
        const auto start = Clock::now();
        chat.Receive(sessions[who], frame);
        for (auto id : chat.TakeReady())
            delivered += chat.TakeOutgoing(id).size();
        fanOut.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count());
    }

    std::vector<double> latency;
    latency.reserve(messages);
    const auto messagesStart = Clock::now();
    for (int n = 0; n < messages; ++n) {
        const int from = static_cast<int>(random() % clients);
        const int to = (from + 1 + static_cast<int>(random() % half)) % clients;
        const std::string frame = R"({"op":"send","to":")" + Id(to) +
                                  R"(","message":"{\"type\":\"invitation\",\"n\":)" + std::to_string(n) +
                                  "}\"}";
        const auto start = Clock::now();
        chat.Receive(sessions[from], frame);
        for (auto id : chat.TakeReady())
            chat.TakeOutgoing(id);
        latency.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count());
    }
    const double messageSeconds = std::chrono::duration<double>(Clock::now() - messagesStart).count();

    std::cout << "clients " << clients << ", friends each " << friends << " (connected and registered in "
              << connectSeconds << " s)\n";
    std::cout << "presence fan-out to " << friends << " friends: p50 " << Percentile(fanOut, 0.5)
              << " us, p99 " << Percentile(fanOut, 0.99) << " us (" << delivered << " frames)\n";
    std::cout << "private messages: " << static_cast<long>(messages / messageSeconds) << " a second, p50 "
              << Percentile(latency, 0.5) << " us, p99 " << Percentile(latency, 0.99) << " us\n";
    return 0;
}
