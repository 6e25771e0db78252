#pragma once
#include <chrono>
#include <functional>
#include <memory>
#include <string>

// A WebSocket link to one service of the game's server (/rooms, /chat, /push), ws or wss as the
// server's address is http or https, on a network thread of its own: the realtime clients'
// transport. It holds one connection at a time; an owner that wants to come back after a
// failure opens the next. Callbacks run on the network thread (owners post what they need to
// their world's main queue) and must not call the link. Beast stays in the .cpp.
class WebSocketLink {
  public:
    struct Callbacks {
        std::function<void(std::string frame)> received;
        // Once, when the connection fails to open or ends other than by Close; for the log.
        std::function<void(std::string reason)> closed;
    };
    struct Options {
        // While open, `pingFrame` goes out this often, and a service that sends nothing for half
        // as long again, not even an answer to the transport's pings, is taken for gone. Zero
        // leaves the pinging to the service.
        std::chrono::milliseconds pingEvery{0};
        std::string pingFrame = {};
    };

    // `serverUrl`: the backend's address, "http(s)://host:port"; `path`: "/rooms", "/chat", "/push".
    WebSocketLink(const std::string& serverUrl, std::string path, Options options);
    WebSocketLink(const std::string& serverUrl, std::string path);
    // Closes as Close does, and gives the close at most a second.
    ~WebSocketLink();
    WebSocketLink(const WebSocketLink&) = delete;
    WebSocketLink& operator=(const WebSocketLink&) = delete;

    // A new connection after `delay`, in place of the one before (closed as Close does). No
    // callback of an earlier connection runs once this returns.
    void Open(Callbacks callbacks, std::chrono::milliseconds delay = {});
    // To the current connection: held until its handshake is done, dropped once it has ended.
    void Send(std::string frame);
    // Ends the current connection: what was sent goes out first, then a close frame. None of its
    // callbacks runs once this returns.
    void Close();
    // Cuts the current connection as a lost network would; its `closed` follows.
    void Break();

  private:
    struct Impl;
    std::unique_ptr<Impl> _impl;
};
