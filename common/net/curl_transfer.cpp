#include "common/net/curl_transfer.h"

#include <algorithm>
#include <memory>

#include "common/net/curl_share.h"
#include "common/net/http.h"

namespace {

// Headers of one response beyond this are not a web page's; the request fails.
constexpr std::size_t max_header_bytes = 1u << 20;

struct Received {
    std::size_t max_body = 0;
    bool keep_body = true;
    Text headers;
    Bytes body;
    std::size_t body_bytes = 0;
    bool body_cut = false;
    bool headers_overflow = false;
    bool headers_complete = false; // the empty line after the last response's headers arrived
};

std::size_t on_header(char* data, std::size_t size, std::size_t count, void* target) {
    auto& received = *static_cast<Received*>(target);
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

// Keeps at most max_body bytes; the first byte past them ends the transfer.
std::size_t on_body(char* data, std::size_t size, std::size_t count, void* target) {
    auto& received = *static_cast<Received*>(target);
    const std::size_t length = size * count;
    const std::size_t room = received.max_body - received.body_bytes;
    const std::size_t taken = std::min(room, length);
    if (received.keep_body) {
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

void set_limits(CURL* curl, const TransferRequest& request, int max_redirects) {
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS,
                     static_cast<long>(request.connect_timeout_ms));
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, static_cast<long>(request.total_timeout_ms));
    // Below one byte per second for the whole receive time-out: the server went silent.
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, whole_seconds(request.receive_timeout_ms));
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, request.follow_redirects ? 1L : 0L);
    curl_easy_setopt(curl, CURLOPT_MAXREDIRS, static_cast<long>(max_redirects));
    curl_easy_setopt(curl, CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_1_1));
    curl_easy_setopt(curl, CURLOPT_PATH_AS_IS, 1L);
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

} // namespace

TransferResult perform_transfer(const TransferRequest& request) {
    TransferResult result;
    CURL* curl = thread_handle(request.cookies);
    if (curl == nullptr) {
        return result;
    }
    const HttpSettings settings = http_settings();
    HeaderList headers;
    for (const std::string& line : request.headers) {
        if (!headers.add(line)) {
            return result;
        }
    }
    Received received;
    received.max_body = settings.max_body_bytes;
    received.keep_body = request.keep_body;

    curl_easy_setopt(curl, CURLOPT_URL, request.url.c_str());
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers.list);
    curl_easy_setopt(curl, CURLOPT_PROXY, request.proxy.c_str());
    // "": every coding libcurl can decode; null: none asked for, none decoded.
    curl_easy_setopt(curl, CURLOPT_ACCEPT_ENCODING, request.accept_encoding ? "" : nullptr);
    set_limits(curl, request, settings.max_redirects);
    set_trust(curl, settings.ca_file);
    set_body(curl, request);
    set_cookie(curl, request);
    curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, on_header);
    curl_easy_setopt(curl, CURLOPT_HEADERDATA, &received);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, on_body);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &received);

    const CURLcode code = curl_easy_perform(curl);
    // The handle outlives this call: nothing may point into it any more.
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, nullptr);
    curl_easy_setopt(curl, CURLOPT_HEADERDATA, nullptr);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, nullptr);
    curl_easy_setopt(curl, CURLOPT_POSTFIELDS, nullptr);
    curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(-1));
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &result.status);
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
    result.headers = std::move(received.headers);
    result.body = std::move(received.body);
    result.body_cut = received.body_cut || code != CURLE_OK;
    return result;
}
