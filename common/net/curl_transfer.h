#pragma once
// One synchronous libcurl transfer on the calling thread's reused handle. Every limit is set on
// every transfer; nothing is left to libcurl's defaults.
#include <string>
#include <vector>

#include "common/text/text.h"

enum class CookieMode {
    none,  // no cookie engine: only a Cookie line the caller sends, nothing stored
    stored // the process-wide cookie store sends and keeps cookies
};

struct TransferRequest {
    std::string url; // absolute http or https URL
    bool post = false;
    Bytes post_data;                  // sent with post only
    std::vector<std::string> headers; // request header lines, in order, without CR LF
    std::string cookie;               // merged into the store's Cookie line (stored mode only)
    CookieMode cookies = CookieMode::none;
    bool follow_redirects = false;
    bool accept_encoding = true; // advertise and decode compressed bodies
    std::string proxy;           // "http://host:port"; empty: direct, whatever the environment
    int connect_timeout_ms = 0;
    int receive_timeout_ms = 0;
    int total_timeout_ms = 0;
    bool keep_body = true; // false: the body is read and counted, not kept
};

struct TransferResult {
    bool answered = false; // a response arrived (its body may be cut short)
    long status = 0;
    Text headers; // the raw headers of the last response, lines ending in CR LF
    Bytes body;
    bool body_cut = false; // the body reached the byte cap or the read failed midway
};

TransferResult perform_transfer(const TransferRequest& request);
