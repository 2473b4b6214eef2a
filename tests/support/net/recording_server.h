#pragma once
// A small HTTP/1.1 server on loopback that records every request exactly as it arrived (method,
// request target bytes, headers in order, body) and answers with a canned reply, or misbehaves
// on purpose: stalls before or in the middle of its reply, trickles the reply byte by byte,
// sends a reply that never ends, resets the connection halfway, or drops the connection. Keep-alive
// connections are served, and counted, so tests can tell a reused connection from a fresh one.

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

namespace kx::test {

struct RecordedRequest {
    std::string method;
    std::string target; // the request target bytes, exactly as sent
    std::string version; // "HTTP/1.1"
    std::vector<std::pair<std::string, std::string>> headers; // in order, values trimmed
    std::string body;
    int connection = 0; // 1 for the first connection the server accepted, 2 for the next, ...

    // The value of the first header named `name` (any case); empty when there is none.
    std::string Header(std::string_view name) const;
    bool HasHeader(std::string_view name) const;
};

class RecordingServer {
public:
    enum class Mode {
        Respond, // send the canned reply
        Stall, // read the request, then send nothing until the peer or Stop() ends it
        StallMidBody, // send the headers and part of the body, then nothing more
        Trickle, // send the canned reply one byte per trickle interval
        CloseWithoutReply, // read the request and close the connection
        Endless, // send the body over and over, without a length, until the peer leaves
        ResetMidBody, // send the headers and half the body, then reset the connection
    };

    struct Reply {
        int status = 200;
        std::string reason = "OK";
        std::string body = "ok";
        std::vector<std::pair<std::string, std::string>> headers; // besides Content-Length
    };

    // Listens on `address` (a 127.x.y.z address) at a port the kernel picks.
    explicit RecordingServer(std::string address = "127.0.0.1");
    ~RecordingServer();
    RecordingServer(const RecordingServer&) = delete;
    RecordingServer& operator=(const RecordingServer&) = delete;

    void Start(); // throws std::runtime_error when the socket cannot be opened
    void Stop(); // closes every connection and joins the threads

    const std::string& Address() const { return m_address; }
    int Port() const { return m_port; }
    std::string BaseUrl() const; // "http://ADDRESS:PORT"

    void SetReply(Reply reply);
    void SetMode(
        Mode mode, std::chrono::milliseconds trickleInterval = std::chrono::milliseconds(50));

    std::vector<RecordedRequest> Requests() const;
    int ConnectionCount() const;
    // Waits until at least `count` requests have arrived; false when `timeout` passed first.
    bool WaitForRequests(std::size_t count, std::chrono::milliseconds timeout) const;

private:
    void AcceptLoop();
    void Serve(int fd, int connection);
    bool Stopping() const;

    std::string m_address;
    int m_port = 0;
    int m_listenFd = -1;

    mutable std::mutex m_mutex;
    mutable std::condition_variable m_arrived;
    bool m_stopping = false;
    Reply m_reply;
    Mode m_mode = Mode::Respond;
    std::chrono::milliseconds m_trickleInterval {50};
    std::vector<RecordedRequest> m_requests;
    std::vector<int> m_connections; // open sockets, shut down on Stop()
    int m_connectionCount = 0;

    std::thread m_acceptThread;
    std::vector<std::thread> m_workers;
};

} // namespace kx::test
