#include "common/net/curl_transfer.h"

#include <algorithm>
#include <chrono>
#include <memory>

#include "common/net/cookie_jar.h"
#include "common/net/curl_share.h"
#include "common/net/http.h"

namespace {

// Headers of one response beyond this are not a web page's; the request fails.
constexpr std::size_t max_header_bytes = 1u << 20;
// A streamed body (a download of up to a GiB) is read in large pieces: fewer callbacks and
// reads per byte than with libcurl's 16 KiB default.
constexpr long streamed_buffer_bytes = 256L * 1024;
// The wait for data of a streamed transfer ends this often, so that a cancel is seen promptly
// even while the server sends nothing.
constexpr int poll_ms = 50;

struct Received {
    CURL* curl = nullptr;
    std::size_t max_body = 0;
    bool keep_body = true;
    TransferSink* sink = nullptr;
    bool began = false; // the sink has been given the final response's status and headers
    std::chrono::steady_clock::time_point last_data; // of a streamed transfer: header or body
    Text headers;
    Bytes body;
    std::size_t body_bytes = 0;
    bool body_cut = false;
    bool headers_overflow = false;
    bool headers_complete = false; // the empty line after the last response's headers arrived
};

std::size_t on_header(char* data, std::size_t size, std::size_t count, void* target) {
    auto& received = *static_cast<Received*>(target);
    if (received.sink != nullptr) {
        received.last_data = std::chrono::steady_clock::now();
    }
    std::string_view line(data, size * count);
    // A new status line starts the headers of the next response (a redirect, a 100 Continue).
    if (line.starts_with("HTTP/")) {
        received.headers.clear();
        received.headers_complete = false;
    }
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) {
        line.remove_suffix(1);
    }
    if (received.headers.size() + line.size() + 2 > max_header_bytes) {
        received.headers_overflow = true;
        return 0;
    }
    received.headers.append(line);
    received.headers.append("\r\n");
    received.headers_complete = line.empty();
    return size * count;
}

bool begin_sink(Received& received) {
    received.began = true;
    long status = 0;
    curl_easy_getinfo(received.curl, CURLINFO_RESPONSE_CODE, &status);
    return received.sink->begin(status, received.headers);
}

// Room for the whole body as the response announces it (at most max_body): grown by doubling, a
// body's buffer would hold up to twice its size, and be copied on every step.
void reserve_body(Received& received) {
    curl_off_t length = -1;
    if (curl_easy_getinfo(received.curl, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length) == CURLE_OK &&
        length > 0)
        received.body.reserve(std::min(static_cast<std::size_t>(length), received.max_body));
}

// Keeps at most max_body bytes; the first byte past them ends the transfer.
std::size_t on_body(char* data, std::size_t size, std::size_t count, void* target) {
    auto& received = *static_cast<Received*>(target);
    const std::size_t length = size * count;
    if (received.sink != nullptr) {
        received.last_data = std::chrono::steady_clock::now();
        if (!received.began && !begin_sink(received)) {
            return 0;
        }
    }
    const std::size_t room = received.max_body - received.body_bytes;
    const std::size_t taken = std::min(room, length);
    if (received.sink != nullptr) {
        if (taken > 0 && !received.sink->write(std::string_view(data, taken))) {
            return 0;
        }
    } else if (received.keep_body) {
        if (received.body.empty())
            reserve_body(received);
        received.body.append(data, taken);
    }
    received.body_bytes += taken;
    if (taken < length) {
        received.body_cut = true;
        return 0;
    }
    return length;
}

struct HeaderList {
    curl_slist* list = nullptr;
    ~HeaderList() { curl_slist_free_all(list); }
    bool add(const std::string& line) {
        curl_slist* grown = curl_slist_append(list, line.c_str());
        if (grown == nullptr) {
            return false;
        }
        list = grown;
        return true;
    }
};

long whole_seconds(int ms) {
    return std::max(1L, (static_cast<long>(ms) + 999) / 1000);
}

long or_setting(int requested_ms, int setting_ms) {
    return static_cast<long>(requested_ms != 0 ? requested_ms : setting_ms);
}

void set_limits(CURL* curl, const TransferRequest& request, const HttpSettings& settings) {
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS,
                     or_setting(request.connect_timeout_ms, settings.connect_timeout_ms));
    // libcurl reads 0 as "no total time-out".
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS,
                     request.total_timeout_ms < 0
                         ? 0L
                         : or_setting(request.total_timeout_ms, settings.total_timeout_ms));
    // Below one byte per second for the whole receive time-out: the server went silent.
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME,
                     whole_seconds(static_cast<int>(
                         or_setting(request.receive_timeout_ms, settings.receive_timeout_ms))));
    const char* protocols = request.https_only ? "https" : "http,https";
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, protocols);
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, protocols);
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, request.follow_redirects ? 1L : 0L);
    const int max_redirects = request.max_redirects < 0
                                  ? settings.max_redirects
                                  : std::min(request.max_redirects, settings.max_redirects);
    curl_easy_setopt(curl, CURLOPT_MAXREDIRS, static_cast<long>(max_redirects));
    curl_easy_setopt(curl, CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_1_1));
    curl_easy_setopt(curl, CURLOPT_PATH_AS_IS, 1L);
    curl_easy_setopt(curl, CURLOPT_FRESH_CONNECT, request.fresh_connection ? 1L : 0L);
    curl_easy_setopt(curl, CURLOPT_FORBID_REUSE, request.fresh_connection ? 1L : 0L);
    curl_easy_setopt(curl, CURLOPT_BUFFERSIZE,
                     request.sink != nullptr ? streamed_buffer_bytes
                                             : static_cast<long>(CURL_MAX_WRITE_SIZE));
}

void set_trust(CURL* curl, const std::string& ca_file) {
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    const DefaultTrust& trust = default_trust();
    const std::string& file = ca_file.empty() ? trust.ca_file : ca_file;
    curl_easy_setopt(curl, CURLOPT_CAINFO, file.empty() ? nullptr : file.c_str());
    const std::string& path = ca_file.empty() ? trust.ca_path : std::string();
    curl_easy_setopt(curl, CURLOPT_CAPATH, path.empty() ? nullptr : path.c_str());
}

void set_body(CURL* curl, const TransferRequest& request) {
    if (request.post) {
        curl_easy_setopt(curl, CURLOPT_POST, 1L);
        curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE,
                         static_cast<curl_off_t>(request.post_data.size()));
        curl_easy_setopt(curl, CURLOPT_POSTFIELDS, request.post_data.data());
    } else {
        curl_easy_setopt(curl, CURLOPT_HTTPGET, 1L);
    }
}

void set_cookie(CURL* curl, const TransferRequest& request) {
    const bool send = request.cookies == CookieMode::stored && !request.cookie.empty();
    curl_easy_setopt(curl, CURLOPT_COOKIE, send ? request.cookie.c_str() : nullptr);
}

// The transfer through the thread's multi handle, with the sink asked between waits of at most
// poll_ms. No byte for `silence` ends it, counted exactly from the last byte (libcurl's low-speed
// rule averages over several seconds, so a stall would last seconds longer).
CURLcode perform_polled(CURL* curl, Received& received, std::chrono::milliseconds silence) {
    CURLM* multi = thread_multi();
    if (multi == nullptr || curl_multi_add_handle(multi, curl) != CURLM_OK) {
        return CURLE_FAILED_INIT;
    }
    received.last_data = std::chrono::steady_clock::now();
    CURLcode code = CURLE_OK;
    int running = 1;
    while (running > 0) {
        if (curl_multi_perform(multi, &running) != CURLM_OK) {
            code = CURLE_FAILED_INIT;
            break;
        }
        if (running > 0 && !received.sink->keep_going()) {
            code = CURLE_ABORTED_BY_CALLBACK;
            break;
        }
        if (running > 0 && std::chrono::steady_clock::now() - received.last_data >= silence) {
            code = CURLE_OPERATION_TIMEDOUT;
            break;
        }
        if (running > 0) {
            curl_multi_poll(multi, nullptr, 0, poll_ms, nullptr);
        }
    }
    int queued = 0;
    while (CURLMsg* message = curl_multi_info_read(multi, &queued)) {
        if (message->msg == CURLMSG_DONE && code == CURLE_OK) {
            code = message->data.result;
        }
    }
    curl_multi_remove_handle(multi, curl);
    return code;
}

} // namespace

struct TransferState {
    HeaderList headers;
    Received received;
    std::chrono::milliseconds silence{0}; // of a streamed transfer (see perform_polled)
    bool ready = false;
    bool attached = false; // the handle's options point into this state
};

PreparedTransfer::PreparedTransfer(CURL* curl, const TransferRequest& request)
    : curl_(curl), state_(std::make_unique<TransferState>()) {
    const HttpSettings settings = http_settings();
    for (const std::string& line : request.headers) {
        if (!state_->headers.add(line)) {
            return;
        }
    }
    Received& received = state_->received;
    received.curl = curl;
    received.max_body =
        request.max_body_bytes != 0 ? request.max_body_bytes : settings.max_body_bytes;
    received.keep_body = request.keep_body;
    received.sink = request.sink;
    state_->silence = std::chrono::milliseconds(
        or_setting(request.receive_timeout_ms, settings.receive_timeout_ms));

    curl_easy_setopt(curl, CURLOPT_URL, request.url.c_str());
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, state_->headers.list);
    curl_easy_setopt(curl, CURLOPT_PROXY, request.proxy.c_str());
    // "": every coding libcurl can decode; null: none asked for, none decoded.
    curl_easy_setopt(curl, CURLOPT_ACCEPT_ENCODING, request.accept_encoding ? "" : nullptr);
    curl_easy_setopt(curl, CURLOPT_USERAGENT,
                     request.user_agent.empty() ? nullptr : request.user_agent.c_str());
    set_limits(curl, request, settings);
    set_trust(curl, settings.ca_file);
    set_body(curl, request);
    set_cookie(curl, request);
    curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, on_header);
    curl_easy_setopt(curl, CURLOPT_HEADERDATA, &received);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, on_body);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &received);
    state_->ready = true;
    state_->attached = true;
}

PreparedTransfer::~PreparedTransfer() {
    detach();
}

bool PreparedTransfer::ready() const {
    return state_->ready;
}

CURLcode PreparedTransfer::perform() {
    if (!state_->ready) {
        return CURLE_FAILED_INIT;
    }
    return state_->received.sink != nullptr
               ? perform_polled(curl_, state_->received, state_->silence)
               : curl_easy_perform(curl_);
}

// The handle outlives the transfer: nothing may point into it any more.
void PreparedTransfer::detach() {
    if (!state_->attached) {
        return;
    }
    state_->attached = false;
    curl_easy_setopt(curl_, CURLOPT_HTTPHEADER, nullptr);
    curl_easy_setopt(curl_, CURLOPT_HEADERDATA, nullptr);
    curl_easy_setopt(curl_, CURLOPT_WRITEDATA, nullptr);
    curl_easy_setopt(curl_, CURLOPT_POSTFIELDS, nullptr);
    curl_easy_setopt(curl_, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(-1));
}

TransferResult PreparedTransfer::finish(CURLcode code) {
    TransferResult result;
    if (!state_->ready) {
        return result;
    }
    detach();
    Received& received = state_->received;
    curl_easy_getinfo(curl_, CURLINFO_RESPONSE_CODE, &result.status);
    // A failure after the whole header block only cuts the body. A redirect limit reached is a
    // failed request, as its last body was never read.
    const bool headers_done = result.status > 0 && received.headers_complete &&
                              !received.headers_overflow && code != CURLE_TOO_MANY_REDIRECTS &&
                              code != CURLE_UNSUPPORTED_PROTOCOL;
    if (code != CURLE_OK && !headers_done) {
        result.status = 0;
        return result;
    }
    result.answered = true;
    const char* final_url = nullptr;
    if (curl_easy_getinfo(curl_, CURLINFO_EFFECTIVE_URL, &final_url) == CURLE_OK && final_url)
        result.final_url = final_url;
    result.headers = std::move(received.headers);
    result.body = std::move(received.body);
    result.body_cut = received.body_cut || code != CURLE_OK;
    result.body_over_limit = received.body_cut;
    curl_off_t first_byte = 0;
    curl_off_t total = 0;
    if (curl_easy_getinfo(curl_, CURLINFO_STARTTRANSFER_TIME_T, &first_byte) == CURLE_OK)
        result.first_byte_us = first_byte;
    if (curl_easy_getinfo(curl_, CURLINFO_TOTAL_TIME_T, &total) == CURLE_OK)
        result.total_us = total;
    return result;
}

TransferResult perform_transfer(const TransferRequest& request) {
    const bool own_jar = request.jar != nullptr && request.cookies == CookieMode::stored;
    CURL* curl = own_jar ? request.jar->handle() : thread_handle(request.cookies);
    if (curl == nullptr) {
        return {};
    }
    PreparedTransfer transfer(curl, request);
    if (!transfer.ready()) {
        return {};
    }
    return transfer.finish(transfer.perform());
}
