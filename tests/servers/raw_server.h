#pragma once
// A TCP server on 127.0.0.1 (OS-assigned port) that shows a test the request bytes exactly as
// they arrived, header order included, and answers with scripted bytes: a full reply, nothing
// at all (a silent server), or a cut-off reply. One connection at a time; each is closed after
// its reply.
#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

struct RawRequest {
    std::string head; // request line and header lines, each ending in CR LF, then the empty line
    std::string body; // as many bytes as Content-Length announced (bounded)

    // The request line and the header lines, without their CR LF and without the empty line.
    std::vector<std::string> lines() const;
};

struct RawReply {
    enum class Kind { send, silent, drop };
    Kind kind = Kind::send;
    std::string bytes; // written as they are for `send`, then the connection is closed

    static RawReply send(std::string bytes) { return {Kind::send, std::move(bytes)}; }
    static RawReply silent() { return {Kind::silent, {}}; } // holds the connection open
    static RawReply drop() { return {Kind::drop, {}}; }     // closes without a byte
    // "HTTP/1.1 <status>" with Content-Length, the extra header lines (each ending in CR LF)
    // and the body.
    static RawReply http(std::string_view status, std::string_view body,
                         std::string_view extra_headers = {});
};

class RawServer {
public:
    using Responder = std::function<RawReply(const RawRequest&)>;

    explicit RawServer(Responder responder = {}); // default: 200 with body "ok"
    ~RawServer();
    RawServer(const RawServer&) = delete;
    RawServer& operator=(const RawServer&) = delete;

    void start(); // binds and listens before it returns
    int port() const { return port_; }
    std::string url(std::string_view path = "/") const;

    std::vector<RawRequest> requests() const;
    RawRequest last_request() const;

private:
    void serve();
    void handle(int connection);

    Responder responder_;
    int listener_ = -1;
    int port_ = 0;
    std::atomic<bool> stopping_{false};
    std::thread thread_;
    mutable std::mutex mutex_;
    std::vector<RawRequest> requests_;
};
