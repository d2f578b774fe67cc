#pragma once
// One synchronous libcurl transfer on the calling thread's reused handle: the only place where
// the handle's limits, protocols, redirects, time-outs, trust, user agent and share are set.
// Every limit is set on every transfer; nothing is left to libcurl's defaults.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "common/text/text.h"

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
};

TransferResult perform_transfer(const TransferRequest& request);
