/*
 * Runs a cpp-httplib server on its own thread and keeps a log of what it received. A request
 * passes the pre-routing hook, which logs it and may hold or delay it, then its handler, then the
 * post-routing hook, which adds the body to the logged entry. One mutex guards the log, the hold
 * state and the stop flag; one condition variable wakes pauses, holds and a test waiting for a
 * hold. stop() sets the flag first so that no pause or hold delays the join.
 */
#include "tests/servers/test_server.h"

#include <chrono>
#include <stdexcept>
#include <strings.h>

#include "tests/servers/test_ca.h"

namespace {

// The sizes are compared first because string_view data need not end in a null byte.
bool same_name(std::string_view a, std::string_view b) {
    return a.size() == b.size() && strncasecmp(a.data(), b.data(), a.size()) == 0;
}

} // namespace

std::string RecordedRequest::header(std::string_view name) const {
    for (const auto& [key, value] : headers) {
        if (same_name(key, name)) {
            return value;
        }
    }
    return {};
}

bool RecordedRequest::has_header(std::string_view name) const {
    for (const auto& entry : headers) {
        if (same_name(entry.first, name)) {
            return true;
        }
    }
    return false;
}

namespace {

void set_test_defaults(httplib::Server& server) {
    server.set_keep_alive_max_count(100000);
    server.set_tcp_nodelay(true); // else each answer waits out the client's delayed ACK (40 ms)
    // An idle kept-alive connection holds cpp-httplib's stop() for its whole keep-alive time:
    // closed after about 10 ms of silence, a test ends at once (clients reconnect unnoticed).
    // A benchmark that wants long-lived connections sets a longer time before start().
    server.set_keep_alive_timeout(0);
}

} // namespace

TestServer::TestServer() : server_(std::make_unique<httplib::Server>()) {
    set_test_defaults(*server_);
}

TestServer::TestServer(const TestCa& ca)
    : server_(std::make_unique<httplib::SSLServer>(ca.server_cert_file().c_str(),
                                                   ca.server_key_file().c_str())),
      https_(true) {
    set_test_defaults(*server_);
    // A certificate or key that did not load shows only here, not as an exception from the
    // SSLServer constructor.
    if (!server_->is_valid()) {
        throw std::runtime_error("test server: TLS certificate not accepted");
    }
}

TestServer::~TestServer() {
    stop();
}

httplib::Server& TestServer::http() {
    return *server_;
}

void TestServer::start() {
    // Recorded before the handler runs (a silent handler never ends), the body added once read.
    server_->set_pre_routing_handler([this](const httplib::Request& request, httplib::Response&) {
        record(request);
        // After record(), so a test woken by wait_until_held() already finds the request in
        // requests().
        hold_if_chosen(request);
        if (const int delay = answer_delay_ms_.load(); delay > 0)
            pause(delay);
        return httplib::Server::HandlerResponse::Unhandled;
    });
    server_->set_post_routing_handler(
        [this](const httplib::Request& request, httplib::Response&) { record_body(request); });
    // Binding on the caller's thread makes the port known, and lets a failure throw, before the
    // serving thread starts.
    port_ = server_->bind_to_any_port("127.0.0.1");
    if (port_ <= 0) {
        throw std::runtime_error("test server: cannot bind 127.0.0.1");
    }
    thread_ = std::thread([this] { server_->listen_after_bind(); });
    // stop() before the loop runs would be lost, so wait until it does (bounded).
    for (int i = 0; i < 5000 && !server_->is_running(); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

void TestServer::stop() {
    {
        std::lock_guard lock(mutex_);
        // Set under the lock, so a handler between checking the flag and falling asleep cannot
        // miss the wake-up below.
        stopped_ = true;
    }
    stopping_.notify_all();
    // After the first stop() the thread is no longer joinable, so the destructor's call skips
    // this; likewise if start() was never called.
    if (thread_.joinable()) {
        server_->stop();
        thread_.join();
    }
}

int TestServer::port() const {
    return port_;
}

std::string TestServer::url(std::string_view path) const {
    return (https_ ? "https://127.0.0.1:" : "http://127.0.0.1:") + std::to_string(port_) +
           std::string(path);
}

std::vector<RecordedRequest> TestServer::requests() const {
    std::lock_guard lock(mutex_);
    return requests_;
}

std::size_t TestServer::request_count() const {
    std::lock_guard lock(mutex_);
    return requests_.size();
}

RecordedRequest TestServer::last_request() const {
    std::lock_guard lock(mutex_);
    return requests_.empty() ? RecordedRequest{} : requests_.back();
}

void TestServer::clear_requests() {
    std::lock_guard lock(mutex_);
    requests_.clear();
    // Without this, a request still being handled would later write its body into a newer entry at
    // the same index.
    open_requests_.clear();
}

bool TestServer::pause(int ms) {
    std::unique_lock lock(mutex_);
    // wait_for returns the predicate's value, true when stopped, hence the negation. The wait
    // releases the mutex, so other requests can still be recorded.
    return !stopping_.wait_for(lock, std::chrono::milliseconds(ms), [this] { return stopped_; });
}

void TestServer::hold(std::function<bool(const httplib::Request&)> matches,
                      std::size_t occurrence) {
    std::lock_guard lock(mutex_);
    hold_matches_ = std::move(matches);
    hold_countdown_ = occurrence;
    held_ = false;
    released_ = false;
}

bool TestServer::wait_until_held(std::chrono::milliseconds limit) {
    std::unique_lock lock(mutex_);
    return stopping_.wait_for(lock, limit, [this] { return held_; });
}

void TestServer::release() {
    {
        std::lock_guard lock(mutex_);
        released_ = true;
        hold_countdown_ = 0;
    }
    stopping_.notify_all();
}

void TestServer::hold_if_chosen(const httplib::Request& request) {
    std::unique_lock lock(mutex_);
    // Only matching requests count down: with `occurrence` 3 the first two leave 2 and 1 and pass,
    // the third reaches 0 and is held, and at 0 later ones pass. `hold_matches_` runs under the
    // mutex, so it must not call methods that lock it.
    if (hold_countdown_ == 0 || !hold_matches_ || !hold_matches_(request) || --hold_countdown_ > 0)
        return;
    held_ = true;
    stopping_.notify_all();
    stopping_.wait_for(lock, std::chrono::minutes(5), [this] { return released_ || stopped_; });
}

void TestServer::record(const httplib::Request& request) {
    RecordedRequest entry{request.method, request.target, {}, {}};
    for (const auto& header : request.headers) {
        // cpp-httplib adds these itself; they were not on the wire.
        if (header.first == "REMOTE_ADDR" || header.first == "REMOTE_PORT" ||
            header.first == "LOCAL_ADDR" || header.first == "LOCAL_PORT") {
            continue;
        }
        entry.headers.emplace_back(header.first, header.second);
    }
    std::lock_guard lock(mutex_);
    requests_.push_back(std::move(entry));
    // The address identifies the request until record_body(), as cpp-httplib passes both hooks the
    // same object.
    open_requests_.emplace_back(&request, requests_.size() - 1);
}

void TestServer::record_body(const httplib::Request& request) {
    std::lock_guard lock(mutex_);
    for (auto it = open_requests_.begin(); it != open_requests_.end(); ++it) {
        if (it->first == &request) {
            if (it->second < requests_.size()) {
                requests_[it->second].body = request.body;
            }
            open_requests_.erase(it);
            return;
        }
    }
}
