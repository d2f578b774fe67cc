/*
 * Serves one file at /update.zip and misbehaves as the test has set. The setters change a shared
 * Behaviour under mutex_; each request copies it once in answer(), which picks status, headers and
 * start offset, and send_piece() then writes the body from that same copy. A setter called during
 * a download therefore affects only later requests. Offsets for stalling and cutting count from
 * the start of the file, not of the response.
 */
#include "tests/servers/download_server.h"

#include <algorithm>

namespace {
// "bytes=N-" gives N; anything else nothing.
bool parse_open_range(const std::string& value, std::int64_t& offset) {
    const std::string prefix = "bytes=";
    if (value.rfind(prefix, 0) != 0 || value.empty() || value.back() != '-')
        return false;
    const std::string digits = value.substr(prefix.size(), value.size() - prefix.size() - 1);
    // At most 18 digits are accepted, which fit in 64 bits, so stoll cannot overflow. "bytes=500-"
    // gives 500, while "bytes=0-499" was already refused above for its last character, and the
    // caller then sends the whole file.
    if (digits.empty() || digits.size() > 18 ||
        digits.find_first_not_of("0123456789") != std::string::npos)
        return false;
    offset = std::stoll(digits);
    return true;
}

const char last_modified[] = "Tue, 01 Dec 2026 08:00:00 GMT";
} // namespace

// The settings are written without the lock because the server is not yet started and no handler
// can be running.
DownloadServer::DownloadServer(std::string body) {
    behaviour_.body = std::make_shared<const std::string>(std::move(body));
    install_handler();
}

DownloadServer::DownloadServer(std::string body, const TestCa& ca) : server_(ca) {
    behaviour_.body = std::make_shared<const std::string>(std::move(body));
    install_handler();
}

void DownloadServer::start() {
    server_.start();
}

void DownloadServer::install_handler() {
    server_.http().Get("/update.zip",
                       [this](const httplib::Request& request, httplib::Response& response) {
                           answer(request, response);
                       });
}

// Returns a copy, so the lock is not held while a body is sent. The file itself is behind a
// shared_ptr: it is not duplicated, and it outlives a set_body() call for as long as a response
// uses it.
DownloadServer::Behaviour DownloadServer::behaviour() const {
    std::lock_guard lock(mutex_);
    return behaviour_;
}

void DownloadServer::set_body(std::string body) {
    std::lock_guard lock(mutex_);
    behaviour_.body = std::make_shared<const std::string>(std::move(body));
    // The ETag is made from the version, so a client resuming with the old one in If-Range gets
    // the new file from the start.
    ++behaviour_.version;
}

// When off, a Range header is ignored, the whole file goes out with 200 and Accept-Ranges is left
// out.
void DownloadServer::set_ranges(bool supported) {
    std::lock_guard lock(mutex_);
    behaviour_.ranges = supported;
}

void DownloadServer::set_validators(bool sent) {
    std::lock_guard lock(mutex_);
    behaviour_.validators = sent;
}

void DownloadServer::set_if_range(bool honoured) {
    std::lock_guard lock(mutex_);
    behaviour_.if_range = honoured;
}

void DownloadServer::set_content_range_shift(std::int64_t shift) {
    std::lock_guard lock(mutex_);
    behaviour_.shift = shift;
}

// A status of 0 switches the error off again.
void DownloadServer::set_error(int status, std::string body) {
    std::lock_guard lock(mutex_);
    behaviour_.error_status = status;
    behaviour_.error_body = std::move(body);
}

void DownloadServer::set_throttle(std::size_t chunk, int delay_ms) {
    std::lock_guard lock(mutex_);
    // A piece of 0 bytes would never advance the body, so the minimum is 1.
    behaviour_.chunk = std::max<std::size_t>(chunk, 1);
    behaviour_.delay_ms = delay_ms;
}

void DownloadServer::set_stall_at(std::int64_t offset) {
    std::lock_guard lock(mutex_);
    behaviour_.stall_at = offset;
}

void DownloadServer::set_cut_at(std::int64_t offset) {
    std::lock_guard lock(mutex_);
    behaviour_.cut_at = offset;
}

void DownloadServer::set_declared_length(std::int64_t length) {
    std::lock_guard lock(mutex_);
    behaviour_.declared_length = length;
}

void DownloadServer::set_chunked(bool chunked) {
    std::lock_guard lock(mutex_);
    behaviour_.chunked = chunked;
}

// The quotes are part of the value, as HTTP requires: the first file has "v1" with its quotes, and
// If-Range must match that exactly.
std::string DownloadServer::etag_of(const Behaviour& behaviour) {
    return "\"v" + std::to_string(behaviour.version) + "\"";
}

std::string DownloadServer::etag() const {
    return etag_of(behaviour());
}

std::vector<std::string> DownloadServer::ranges() const {
    std::vector<std::string> ranges;
    for (const auto& request : server_.requests()) {
        // The target is compared whole, so a request with a query string is not listed.
        // if_ranges() filters the same way, so equal positions in both lists belong to the same
        // request.
        if (request.target == "/update.zip")
            ranges.push_back(request.header("Range"));
    }
    return ranges;
}

std::vector<std::string> DownloadServer::if_ranges() const {
    std::vector<std::string> values;
    for (const auto& request : server_.requests()) {
        if (request.target == "/update.zip")
            values.push_back(request.header("If-Range"));
    }
    return values;
}

void DownloadServer::answer(const httplib::Request& request, httplib::Response& response) {
    const Behaviour b = behaviour();
    // cpp-httplib would cut the body to the requested range by itself; this server decides.
    const_cast<httplib::Request&>(request).ranges.clear();
    // An error takes precedence over the rest: no range, validator or throttle applies to it.
    if (b.error_status != 0) {
        response.status = b.error_status;
        response.set_content(b.error_body, "text/html");
        return;
    }
    const auto size =
        b.declared_length > 0 ? b.declared_length : static_cast<std::int64_t>(b.body->size());
    std::int64_t offset = 0;
    const std::string if_range = request.get_header_value("If-Range");
    // A request without If-Range counts as matching, as does any request when the check is
    // switched off. Otherwise the value must equal the current ETag or the Last-Modified text.
    const bool same_file =
        !b.if_range || if_range.empty() || if_range == etag_of(b) || if_range == last_modified;
    const bool partial =
        b.ranges && same_file && parse_open_range(request.get_header_value("Range"), offset);
    if (!partial)
        offset = 0;
    if (partial) {
        // With 1000 bytes, a shift of 10 and "bytes=400-", the offset becomes 410, the header
        // "bytes 410-999/1000" and the length 590. A request from 0 is not shifted, and the offset
        // is capped at the file size.
        offset = std::min(offset > 0 ? offset + b.shift : 0, size);
        response.status = 206;
        response.set_header("Content-Range", "bytes " + std::to_string(offset) + "-" +
                                                 std::to_string(size - 1) + "/" +
                                                 std::to_string(size));
    } else {
        response.status = 200;
    }
    if (b.ranges)
        response.set_header("Accept-Ranges", "bytes");
    if (b.validators) {
        response.set_header("ETag", etag_of(b));
        response.set_header("Last-Modified", last_modified);
    }
    const auto length = static_cast<std::size_t>(size - offset);
    // An empty file, or an offset at the end, leaves nothing for a provider to send.
    if (length == 0) {
        response.set_content("", "application/zip");
        return;
    }
    if (b.chunked) {
        // This form of provider is not told how much remains, so it works that out from `length`
        // and must call done() to write the closing chunk. The settings are captured by value
        // because the provider runs after answer() has returned.
        response.set_chunked_content_provider(
            "application/zip",
            [this, b, offset, length](std::size_t position, httplib::DataSink& sink) {
                if (position >= length) {
                    sink.done();
                    return true;
                }
                return send_piece(b, offset + static_cast<std::int64_t>(position),
                                  length - position, sink);
            });
        return;
    }
    // `position` counts from the start of the response, so the range's offset is added to get the
    // place in the file.
    response.set_content_provider(
        length, "application/zip",
        [this, b, offset](std::size_t position, std::size_t remaining, httplib::DataSink& sink) {
            return send_piece(b, offset + static_cast<std::int64_t>(position), remaining, sink);
        });
}

bool DownloadServer::send_piece(const Behaviour& b, std::int64_t at, std::size_t remaining,
                                httplib::DataSink& sink) {
    const auto body_size = static_cast<std::int64_t>(b.body->size());
    // Returning false before the announced length is reached makes cpp-httplib close the
    // connection. A request resumed at or past the cut gets no body bytes at all.
    if (body_size == 0 || (b.cut_at > 0 && at >= b.cut_at))
        return false;
    // The file repeats the body: with a body of 10 bytes, place 18 maps to byte 8, the piece ends
    // after at most 2 bytes, and the next starts again at byte 0.
    const std::int64_t in_body = at % body_size;
    std::size_t piece =
        std::min({remaining, b.chunk, static_cast<std::size_t>(body_size - in_body)});
    if (b.stall_at > 0) {
        if (at >= b.stall_at) {
            server_.pause(60000); // until the server stops
            return false;
        }
        // Shortens the piece to end exactly at the stall: with pieces of 100 and a stall at 250,
        // the client gets 100, 100 and 50 bytes and then nothing. The cut below is met in the same
        // way.
        piece = std::min<std::size_t>(piece, static_cast<std::size_t>(b.stall_at - at));
    }
    if (b.cut_at > 0)
        piece = std::min<std::size_t>(piece, static_cast<std::size_t>(b.cut_at - at));
    if (!sink.write(b.body->data() + in_body, piece))
        return false;
    // Without a delay the body goes straight on; otherwise the result of pause() decides, and
    // false ends the body.
    return b.delay_ms <= 0 || server_.pause(b.delay_ms);
}
