#pragma once
// The transfer of fetch_plain_text and fetch_plain_bytes as a request, for a path that runs it on
// a handle of its own (ConcurrentFetcher): the same header lines, cookies, redirects and
// time-outs, built in one place.
#include <optional>

#include "common/net/curl_transfer.h"
#include "common/net/http.h"

// Nothing for a URL that the layer never requests (not http(s), a line break, no host).
std::optional<TransferRequest> plain_request(const PageRequest& page);

// The status request of request_status (no redirect, no cookie, its own time-outs); nothing
// for a URL it never requests. A fetcher of this request gives the status that call gives.
std::optional<TransferRequest> status_request(const Text& url);
