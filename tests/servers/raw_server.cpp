/*
 * Accepts connections one after another on its own thread and records each complete request head,
 * with the body that came, before answering it. start opens the listener and then launches serve,
 * which passes each connection to handle and closes it afterwards. Waiting is cut into short polls
 * that look at stopping_, so the destructor can set the flag and join. mutex_ guards just the
 * recorded requests; the responder runs without it and may therefore call requests itself.
 */
#include "tests/servers/raw_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <stdexcept>
#include <strings.h>

namespace {

constexpr std::size_t max_head_bytes = 256 * 1024;
constexpr std::size_t max_body_bytes = 4 * 1024 * 1024;
constexpr int poll_slice_ms = 20;

// Waits for `fd` to become readable; false when the server stops or `limit_ms` passes.
bool wait_readable(int fd, const std::atomic<bool>& stopping, int limit_ms) {
    // Time is counted in poll slices, so a limit of 5000 ms means at most 250 polls, and a stop is
    // noticed after about one slice. A hang-up also makes poll return above 0; the caller's recv
    // then sees the end.
    for (int waited = 0; waited < limit_ms && !stopping; waited += poll_slice_ms) {
        pollfd entry{fd, POLLIN, 0};
        if (poll(&entry, 1, poll_slice_ms) > 0) {
            return true;
        }
    }
    return false;
}

std::size_t content_length(const std::string& head) {
    std::size_t start = 0;
    while (start < head.size()) {
        std::size_t end = head.find("\r\n", start);
        if (end == std::string::npos) {
            break;
        }
        std::string_view line(head.data() + start, end - start);
        // Header names are case-insensitive, and 15 is the length of the name with its colon. The
        // number may follow spaces, which strtoul skips.
        if (line.size() > 15 && strncasecmp(line.data(), "Content-Length:", 15) == 0) {
            return std::strtoul(std::string(line.substr(15)).c_str(), nullptr, 10);
        }
        start = end + 2;
    }
    return 0;
}

void write_all(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        // MSG_NOSIGNAL turns a client that has already gone into an error result instead of a
        // SIGPIPE that would end the test process. send may take just part of the bytes, hence the
        // loop.
        ssize_t sent = ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (sent <= 0) {
            return;
        }
        bytes.remove_prefix(static_cast<std::size_t>(sent));
    }
}

} // namespace

std::vector<std::string> RawRequest::lines() const {
    std::vector<std::string> result;
    std::size_t start = 0;
    for (std::size_t end; (end = head.find("\r\n", start)) != std::string::npos; start = end + 2) {
        if (end == start) {
            break;
        }
        result.push_back(head.substr(start, end - start));
    }
    return result;
}

RawReply RawReply::http(std::string_view status, std::string_view body,
                        std::string_view extra_headers) {
    std::string bytes = "HTTP/1.1 " + std::string(status) + "\r\n";
    bytes += "Content-Length: " + std::to_string(body.size()) + "\r\n";
    bytes += extra_headers;
    bytes += "\r\n";
    bytes += body;
    return send(std::move(bytes));
}

RawServer::RawServer(Responder responder) : responder_(std::move(responder)) {
    // Calling an empty std::function would throw on the server thread, so a default takes its
    // place.
    if (!responder_) {
        responder_ = [](const RawRequest&) { return RawReply::http("200 OK", "ok"); };
    }
}

RawServer::~RawServer() {
    stopping_ = true;
    // The thread is joined before the listener is closed, because serve still polls that
    // descriptor. Without a call to start there is no thread to join.
    if (thread_.joinable()) {
        thread_.join();
    }
    if (listener_ >= 0) {
        ::close(listener_);
    }
}

void RawServer::start() {
    listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    // Port 0 in the zeroed address lets the system pick a free port, and getsockname reads it
    // back. Since listen comes before the thread, a client can connect as soon as start returns.
    if (listener_ < 0 || ::bind(listener_, reinterpret_cast<sockaddr*>(&address), size) != 0 ||
        ::listen(listener_, 16) != 0 ||
        ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &size) != 0) {
        throw std::runtime_error("raw server: cannot listen on 127.0.0.1");
    }
    port_ = ntohs(address.sin_port);
    thread_ = std::thread([this] { serve(); });
}

std::string RawServer::url(std::string_view path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + std::string(path);
}

std::vector<RawRequest> RawServer::requests() const {
    std::lock_guard lock(mutex_);
    return requests_;
}

RawRequest RawServer::last_request() const {
    std::lock_guard lock(mutex_);
    return requests_.empty() ? RawRequest{} : requests_.back();
}

void RawServer::serve() {
    while (!stopping_) {
        if (!wait_readable(listener_, stopping_, 60 * 60 * 1000)) {
            continue;
        }
        int connection = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
        if (connection >= 0) {
            handle(connection);
            ::close(connection);
        }
    }
}

void RawServer::handle(int connection) {
    constexpr int read_limit_ms = 5000;
    RawRequest request;
    std::string received;
    char buffer[4096];
    std::size_t head_end;
    // The whole buffer is searched again after each read, as the empty line may arrive split over
    // two of them. A head that stays incomplete is neither recorded nor answered.
    while ((head_end = received.find("\r\n\r\n")) == std::string::npos) {
        if (received.size() > max_head_bytes ||
            !wait_readable(connection, stopping_, read_limit_ms)) {
            return;
        }
        ssize_t got = ::recv(connection, buffer, sizeof buffer, 0);
        if (got <= 0) {
            return;
        }
        received.append(buffer, static_cast<std::size_t>(got));
    }
    request.head = received.substr(0, head_end + 4);
    // The last read may have brought part of the body along with the head.
    request.body = received.substr(head_end + 4);
    std::size_t wanted = std::min(content_length(request.head), max_body_bytes);
    while (request.body.size() < wanted && wait_readable(connection, stopping_, read_limit_ms)) {
        ssize_t got = ::recv(connection, buffer, sizeof buffer, 0);
        if (got <= 0) {
            break;
        }
        request.body.append(buffer, static_cast<std::size_t>(got));
    }
    {
        // Recording comes before the reply, so a test that has its answer already finds the
        // request in requests.
        std::lock_guard lock(mutex_);
        requests_.push_back(request);
    }
    RawReply reply = responder_(request);
    if (reply.kind == RawReply::Kind::send) {
        write_all(connection, reply.bytes);
    } else if (reply.kind == RawReply::Kind::silent) {
        // Until the client gives up (readable at end of stream) or the server stops.
        while (wait_readable(connection, stopping_, 60 * 60 * 1000) &&
               ::recv(connection, buffer, sizeof buffer, 0) > 0) {
        }
    }
}
