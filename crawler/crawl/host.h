#pragma once
// The host rule of the crawl and the small list and URL helpers around it.
#include "common/text/text.h"

namespace sitecrawler {

struct HostOptions {
    bool root_domain = false; // only the last two dot-separated labels
    bool keep_port = false;   // otherwise cut before the first ":"
};

// The host part of `url`, ASCII letters lowered.
Text host_of_url(const Text& url, HostOptions options = {});

// `host` ("example.com:8080", "[::1]:8080") without its port.
std::string_view host_without_port(std::string_view host);

// `input` when it begins with "http://" or "https://" (case ignored), else "http://" + input.
Text url_with_scheme(const Text& input);

// A URL written one way, however it was typed or linked: "http://" in front when it names no
// scheme, scheme and host lower-case, the scheme's default port dropped, an empty path "/"
// ("Example.COM:80" -> "http://example.com/"). Path, query and fragment stay as written. A text
// that is no http or https address with a host comes back with the scheme only.
Text normal_url(const Text& input);
// The same, taking `input` over where it is written normally already (no copy).
Text normal_url(Text&& input);

// The site a URL belongs to, as the history tells sites apart: its host lower-case, with its
// port when that is not the scheme's default ("127.0.0.1:8813").
Text site_of_url(const Text& url);

// Removes later copies of equal texts (exact bytes); the first occurrences keep their order.
void dedupe_list(TextList& list);

} // namespace sitecrawler
