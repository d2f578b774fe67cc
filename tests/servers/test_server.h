#pragma once
// An in-process HTTP or HTTPS server on 127.0.0.1 with an OS-assigned port, for tests. Handlers
// are registered on http() before start(); every request received is recorded so that a test
// can state the exact request it expects.
#include <httplib.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

class TestCa;

// A request as the server received it. Header names keep their spelling; cpp-httplib hands them
// over sorted by name, so the order on the wire is only visible through RawServer.
struct RecordedRequest {
    std::string method;
    std::string target; // path with query, as sent
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;

    // The value of the first header of that name (case ignored), empty when missing.
    std::string header(std::string_view name) const;
    bool has_header(std::string_view name) const;
};

class TestServer {
public:
    TestServer();                          // plain HTTP, not yet listening
    explicit TestServer(const TestCa& ca); // HTTPS with the server certificate of `ca`
    ~TestServer();                         // stops and joins
    TestServer(const TestServer&) = delete;
    TestServer& operator=(const TestServer&) = delete;

    httplib::Server& http();
    void start(); // binds 127.0.0.1:0, serves on its own thread, returns when listening
    void stop();  // ends pending pauses and the serving thread; the destructor calls it
    int port() const;
    std::string url(std::string_view path = "/") const; // "http://127.0.0.1:PORT" + path

    std::vector<RecordedRequest> requests() const;
    std::size_t request_count() const;
    RecordedRequest last_request() const; // empty when none arrived
    void clear_requests();

    // Sleeps `ms` milliseconds in a handler, cut short when the server stops. False when cut.
    bool pause(int ms);

    // Holds the `occurrence`-th request from now that `matches` (1: the next one) before its
    // handler runs, until release() or stop() (at most 5 minutes): a test acts while exactly that
    // request is in flight, e.g. kills the client.
    void hold(std::function<bool(const httplib::Request&)> matches, std::size_t occurrence);
    // Whether the held request arrived within `limit`.
    bool wait_until_held(std::chrono::milliseconds limit);
    void release(); // the held request goes on; no later one is held

    // Every request from now on is answered `ms` milliseconds late, as a slow host answers
    // (benchmarks; cut short when the server stops).
    void delay_answers(int ms) { answer_delay_ms_ = ms; }

private:
    void record(const httplib::Request& request);
    void record_body(const httplib::Request& request);
    void hold_if_chosen(const httplib::Request& request);

    std::unique_ptr<httplib::Server> server_;
    bool https_ = false;
    int port_ = 0;
    std::thread thread_;
    mutable std::mutex mutex_;
    std::condition_variable stopping_;
    bool stopped_ = false;
    std::vector<RecordedRequest> requests_;
    std::vector<std::pair<const httplib::Request*, std::size_t>> open_requests_;
    std::function<bool(const httplib::Request&)> hold_matches_;
    std::size_t hold_countdown_ = 0; // matching requests until the held one; 0: none held
    bool held_ = false;
    bool released_ = false;
    std::atomic<int> answer_delay_ms_ = 0;
};
