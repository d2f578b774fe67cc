#include "crawler/crawl/links.h"

#include "common/net/http.h"
#include "common/text/regex.h"
#include "crawler/crawl/host.h"
#include "crawler/crawl/link_resolve.h"

namespace {
constexpr int fetch_attempts = 5;
const Text href_pattern = "href *= *['\"](.*?)[\"']";

Bytes fetch_with_retries(RunContext& run, const Text& url, const PageFetch& fetch) {
    for (int attempt = 1; attempt <= fetch_attempts; ++attempt) {
        Bytes body = fetch(url);
        if (!body.empty())
            return body;
        if (run.state.closing)
            break;
        run.wait(run.settings.link_retry_wait);
    }
    return {};
}
} // namespace

const TextList& link_exclusions() {
    static const TextList exclusions = {"javascript", "#",    ".css", ".jpg", ".js",
                                        ".gif",       ".png", ".ico", "@"};
    return exclusions;
}

bool is_excluded_link(std::string_view link) {
    for (const Text& part : link_exclusions())
        if (contains(link, part))
            return true;
    return false;
}

TextList links_of_page(const Text& body, const Text& page_url, const Text& site_host) {
    TextList links;
    Regex hrefs;
    if (!hrefs.regex_create(href_pattern, body, true, true, true))
        return links;
    int count = hrefs.regex_match_count();
    links.reserve(count);
    for (int i = 1; i <= count; ++i) {
        Text link = hrefs.regex_submatch(i, 1);
        if (is_excluded_link(link))
            continue;
        std::optional<Text> absolute = resolve_link(page_url, link);
        if (absolute && contains(*absolute, site_host))
            links.push_back(std::move(*absolute));
    }
    dedupe_list(links);
    return links;
}

Bytes fetch_crawled_page(const Text& url) {
    return fetch_page_simple(url);
}

TextList extract_links(RunContext& run, const Text& url) {
    return extract_links(run, url, fetch_crawled_page);
}

TextList extract_links(RunContext& run, const Text& url, const PageFetch& fetch) {
    Text page_url = url_with_scheme(url);
    Bytes body = fetch_with_retries(run, page_url, fetch);
    if (body.empty())
        return {};
    Text host = run.site_host.empty() ? host_of_url(page_url, false, false) : run.site_host;
    return links_of_page(body, page_url, host);
}
