#pragma once
// The HTTP request layer: synchronous requests on the calling thread. Bodies come back as GBK
// when the page is UTF-8. Every request is bounded in time, redirects and body size.
// ConcurrentFetcher (concurrent_fetcher.h) keeps several GETs of fetch_plain_bytes in flight.
#include <cstddef>
#include <string>

#include "common/text/text.h"

class CookieJar;

// The most requests one fetcher keeps in flight at once: the bound of the crawl's connections
// wherever they are set.
inline constexpr int max_requests_in_flight = 32;

// Limits and trust of every request, process-wide. The defaults stand for a desktop run; tests
// set small time-outs and their own CA. The programs read `ca_file` from set.ini, section
// "settings", key "ca_file" (empty: the system's certificate store).
struct HttpSettings {
    std::string ca_file;                    // PEM file of trusted CAs (UTF-8 path)
    int connect_timeout_ms = 60000;         // name look-up and TCP/TLS connect
    int receive_timeout_ms = 30000;         // no byte at all for this long ends a request
    int total_timeout_ms = 300000;          // a whole request, redirects included
    std::size_t max_body_bytes = 16u << 20; // a longer body (after decoding) is cut here
    int max_redirects = 10;                 // redirects followed by libcurl or by the layer
};

// Replaces the settings for every later request, on any thread. A time-out below 1 ms keeps its
// default (libcurl reads 0 as "no limit").
void http_configure(const HttpSettings& settings);
HttpSettings http_settings();

enum class HttpMethod { get, post };

// One page request.
struct PageRequest {
    Text url{};
    HttpMethod method = HttpMethod::get;
    Text post_data{};              // request body, sent with post only
    Text cookies{};                // "name=value" items joined by "; "
    Text extra_headers{};          // further request lines separated by CR LF
    bool manual_cookies = false;   // the layer merges the cookies itself (see fetch_text)
    bool no_auto_redirect = false; // libcurl follows no redirect
    bool use_proxy = false;
    Text proxy{}; // "host:port"
    // Not manual cookies: this jar sends and keeps them instead of the process-wide store.
    CookieJar* cookie_jar = nullptr;
};

// What a page request gave back.
struct PageReply {
    Bytes body{};
    long status = 0;  // the last response's status, 0 when none came
    Text headers{};   // the last response's raw headers, lines ending in CR LF
    Text location{};  // the last response's Location, empty when none
    Text final_url{}; // the last response's address, empty when none came
    Text cookies{};   // the request's cookies, under manual cookies with the answers' merged in
};

// The full request.
// - A URL without a path after its host asks for "/"; spaces and non-ASCII bytes of the path go
//   out percent-encoded. A URL that is not http(s), or holds a line break, fails at once.
// - Manual cookies: only the caller's cookies are sent (a Cookie line after the header block)
//   and the answer's are merged into them. Otherwise the process-wide store sends and keeps
//   cookies; the caller's cookies join the store's in one Cookie line and come back as they were.
// - No auto redirect off: libcurl follows every redirect kind (bounded). On or off, a final 301
//   with a location is followed by the layer itself, at most max_redirects times.
// - The proxy ("host:port") carries http requests only; https ones go direct.
// - Failure (no answer, a redirect loop under auto redirect): an empty reply but for the cookies,
//   which stay as merged so far. A read that breaks off keeps what arrived.
// Write a braced request as PageRequest{...}: a bare {...} of a few fields may also read as a Text.
PageReply fetch_text(const PageRequest& request);
Bytes fetch_text(const Text& url); // a plain GET: its body

// The same request building without a Cookie line and without a 301 rule of its own: the
// request's cookies, manual_cookies and no_auto_redirect are not used. The reply's cookies stay
// empty.
PageReply fetch_plain_text(const PageRequest& request);
Bytes fetch_plain_text(const Text& url); // a plain GET: its body

// The GET of fetch_plain_text with the body as its bytes, never converted (crawled pages: the
// links of a UTF-8 page keep the bytes the site names them with).
Bytes fetch_plain_bytes(const Text& url);

// The status code of a GET that does not follow redirects; 0 on any failure.
int request_status(const Text& url);

// The Location header of a GET that does not follow redirects; empty when there is none.
Text request_location(const Text& url);

// Old cookies with the new ones merged in: replaced by name, appended, "=deleted" dropped.
Text merge_cookies(const Text& old_cookies, const Text& new_cookies);
