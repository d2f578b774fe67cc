#pragma once
// One libcurl transfer: the only place where a handle's limits, protocols, redirects, time-outs,
// trust, user agent and body rules are set (the share is the handle's from curl_share.h). Every
// limit is set on every transfer; nothing is left to libcurl's defaults. perform_transfer runs
// one synchronously on the calling thread's reused handle; PreparedTransfer lends the same
// options to a handle that a multi handle of the caller drives.
#include <curl/curl.h>

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "common/text/text.h"

class CookieJar;

enum class CookieMode {
    none,  // no cookie engine: only a Cookie line the caller sends, nothing stored
    stored // the process-wide cookie store sends and keeps cookies
};

// Takes a streamed body piece by piece instead of the result keeping it (a download to a file).
class TransferSink {
public:
    virtual ~TransferSink() = default;
    // The final response's status and raw headers, before its first body byte. False ends the
    // transfer. A response without a body never calls it: the caller sees it in the result.
    virtual bool begin(long status, const Text& headers) = 0;
    // The next piece of the body; false ends the transfer.
    virtual bool write(std::string_view piece) = 0;
    // Asked at least every 50 ms while the transfer runs, data or not; false ends it (a cancel).
    virtual bool keep_going() = 0;
};

struct TransferRequest {
    std::string url; // absolute http or https URL
    bool post = false;
    Bytes post_data;                  // sent with post only
    std::vector<std::string> headers; // request header lines, in order, without CR LF
    std::string user_agent;           // empty: none but a User-Agent line of `headers`
    std::string cookie;               // merged into the store's Cookie line (stored mode only)
    CookieMode cookies = CookieMode::none;
    // Stored mode: the jar's handle and cookies instead of the thread's and the process-wide
    // store's (perform_transfer only).
    CookieJar* jar = nullptr;
    bool follow_redirects = false;
    int max_redirects = -1;        // below 0: the settings' limit; else at most the settings'
    bool https_only = false;       // nothing but https, also on redirect (no downgrade)
    bool accept_encoding = true;   // advertise and decode compressed bodies
    std::string proxy;             // "http://host:port"; empty: direct, whatever the environment
    bool fresh_connection = false; // a new connection, closed after the transfer
    // Time-outs; 0: the settings' value. A total below 0 sets none (a download, which the
    // receive time-out and its caller's own rules bound instead).
    int connect_timeout_ms = 0;
    int receive_timeout_ms = 0;
    int total_timeout_ms = 0;
    std::size_t max_body_bytes = 0; // 0: the settings' cap; the first byte past it ends the body
    bool keep_body = true;          // false: the body is read and counted, not kept
    TransferSink* sink = nullptr;   // set: the body goes there, read in large pieces
};

struct TransferResult {
    bool answered = false; // a response arrived (its body may be cut short)
    long status = 0;
    std::string final_url;        // the address of the last response (after redirects)
    Text headers;                 // the raw headers of the last response, lines ending in CR LF
    Bytes body;                   // empty with a sink
    bool body_cut = false;        // the body reached the byte cap or the read failed midway
    bool body_over_limit = false; // it was the byte cap
    // From the start of the transfer to the first byte of the last response, and to its end, in
    // microseconds (libcurl's own clock of this transfer).
    long long first_byte_us = 0;
    long long total_us = 0;
};

TransferResult perform_transfer(const TransferRequest& request);

struct TransferState;

// The options of one request set on a handle, and what they point at, from before the transfer
// to its result. It stays in place meanwhile; once destroyed, the handle points at nothing of it.
// The request must outlive it too: libcurl sends a POST body from where the request holds it.
class PreparedTransfer {
public:
    PreparedTransfer(CURL* curl, const TransferRequest& request);
    ~PreparedTransfer();
    PreparedTransfer(const PreparedTransfer&) = delete;
    PreparedTransfer& operator=(const PreparedTransfer&) = delete;

    // False when a header line could not be stored: no option was set, nothing may be performed.
    bool ready() const;
    // The transfer on the calling thread (a streamed one through the thread's multi handle).
    CURLcode perform();
    // The result of the transfer that ended with `code` (a multi handle's CURLMSG_DONE result);
    // the handle points at nothing of this object any more. Called once.
    TransferResult finish(CURLcode code);

private:
    void detach();

    CURL* curl_;
    std::unique_ptr<TransferState> state_;
};
