#pragma once
// The process-wide libcurl state, standing in for a session of the platform's HTTP client:
// one share of cookies, DNS answers, connections and TLS sessions, and a reused easy handle per
// thread and cookie mode, so that consecutive requests of a thread reuse their connection.
#include <curl/curl.h>

#include <memory>
#include <string>

#include "common/net/curl_transfer.h"

struct EasyCleanup {
    void operator()(CURL* curl) const { curl_easy_cleanup(curl); }
};
using EasyHandle = std::unique_ptr<CURL, EasyCleanup>;

struct MultiCleanup {
    void operator()(CURLM* multi) const { curl_multi_cleanup(multi); }
};
using MultiHandle = std::unique_ptr<CURLM, MultiCleanup>;

// A new handle attached to the share, its cookie engine on for `mode` stored; null when libcurl
// cannot make one. For a caller that keeps handles of its own (one per concurrent transfer).
EasyHandle shared_handle(CookieMode mode);

// A new multi handle, libcurl's global state set up first; null when libcurl cannot make one.
MultiHandle new_multi();

// The calling thread's handle for `mode`, attached to the share; null when libcurl cannot make
// one. It is never reset (a reset of 7.88 loses the cookie engine's file list): every transfer
// sets every option it uses.
CURL* thread_handle(CookieMode mode);

// The calling thread's multi handle, for transfers that must be able to stop between reads;
// null when libcurl cannot make one.
CURLM* thread_multi();

// libcurl's own certificate store, for a transfer without a CA file of its own.
struct DefaultTrust {
    std::string ca_file;
    std::string ca_path;
};
const DefaultTrust& default_trust();
