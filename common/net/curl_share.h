#pragma once
// The process-wide libcurl state, standing in for a session of the platform's HTTP client:
// one share of cookies, DNS answers, connections and TLS sessions, and a reused easy handle per
// thread and cookie mode, so that consecutive requests of a thread reuse their connection.
#include <curl/curl.h>

#include "common/net/curl_transfer.h"

// The calling thread's handle for `mode`, reset to libcurl's defaults and attached to the share;
// null when libcurl cannot make one.
CURL* thread_handle(CookieMode mode);
