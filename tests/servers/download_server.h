#pragma once
// A download server for the updater's tests and benchmark: serves one file at /update.zip with
// or without range support, with validators (ETag, Last-Modified) that change with the file, and
// on request a wrong Content-Range, an error status, throttling, a stalled or cut-off body, a
// declared length of any size or a chunked body. It answers ranges itself, so each behaviour is
// exactly what the test sets.
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "tests/servers/test_server.h"

class DownloadServer {
public:
    explicit DownloadServer(std::string body);          // plain HTTP
    DownloadServer(std::string body, const TestCa& ca); // HTTPS
    DownloadServer(const DownloadServer&) = delete;
    DownloadServer& operator=(const DownloadServer&) = delete;

    void start();
    std::string url(std::string_view path = "/update.zip") const { return server_.url(path); }
    TestServer& server() { return server_; }

    void set_body(std::string body); // a new file: the validators change too
    void set_ranges(bool supported);
    void set_validators(bool sent);
    // Off: If-Range is ignored and a range is answered even for another version of the file.
    void set_if_range(bool honoured);
    // A resumed 206 whose Content-Range starts `shift` bytes after the offset asked for (body from
    // there). A request from 0 is answered correctly.
    void set_content_range_shift(std::int64_t shift);
    // Every answer is `status` with `body` (an error page).
    void set_error(int status, std::string body);
    // The body goes out in pieces of `chunk` bytes with `delay_ms` after each.
    void set_throttle(std::size_t chunk, int delay_ms);
    // After this many bytes of the file the body stalls until the server stops (0: never).
    void set_stall_at(std::int64_t offset);
    // After this many bytes of the file the connection is closed mid-body, as by a reset (0:
    // never).
    void set_cut_at(std::int64_t offset);
    // The file is `length` bytes long (0: the body's own length); its bytes repeat the body, so a
    // huge file costs no memory.
    void set_declared_length(std::int64_t length);
    // The body goes out chunked, without Content-Length.
    void set_chunked(bool chunked);

    std::string etag() const;
    // The Range header of every GET of the file, in order ("bytes=0-"; empty when none was sent).
    std::vector<std::string> ranges() const;
    // The If-Range header of every GET of the file, in order.
    std::vector<std::string> if_ranges() const;

private:
    struct Behaviour {
        std::shared_ptr<const std::string> body;
        int version = 1;
        bool ranges = true;
        bool validators = true;
        bool if_range = true;
        std::int64_t shift = 0;
        int error_status = 0;
        std::string error_body;
        std::size_t chunk = 256 * 1024;
        int delay_ms = 0;
        std::int64_t stall_at = 0;
        std::int64_t cut_at = 0;
        std::int64_t declared_length = 0;
        bool chunked = false;
    };

    void install_handler();
    void answer(const httplib::Request& request, httplib::Response& response);
    Behaviour behaviour() const;
    static std::string etag_of(const Behaviour& behaviour);
    // Writes the next piece of the file from `at`; false ends the body.
    bool send_piece(const Behaviour& b, std::int64_t at, std::size_t remaining,
                    httplib::DataSink& sink);

    TestServer server_;
    mutable std::mutex mutex_;
    Behaviour behaviour_;
};
