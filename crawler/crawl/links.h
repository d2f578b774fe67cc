#pragma once
// Link discovery: the same-site, absolute, filtered, de-duplicated links of one crawled page.
#include <functional>

#include "common/text/text.h"
#include "crawler/crawl/link_labels.h"
#include "crawler/crawl/run_context.h"

namespace sitecrawler {

// Substrings that disqualify a link wherever they occur in it (case-sensitive), in this order.
const TextList& link_exclusions();
bool is_excluded_link(std::string_view link);

// Whether the link's own host (without port, any case) is `site_host` (its port, if any, left
// out) or one of its subdomains (ends with "." + `site_host`), whatever its path or query holds.
bool is_same_site(std::string_view link, std::string_view site_host);

// The links of `body`, the page at `page_url`: every href with its character references decoded
// (as in any attribute) that is not excluded, resolved against the page, kept when it is same-site,
// without repeats.
TextList links_of_page(const Text& body, const Text& page_url, const Text& site_host);

// A link of a page with its label (link_labels.h; empty for an href outside an <a> tag).
struct PageLink {
    Text url;
    LinkLabel label;
    bool operator==(const PageLink&) const = default;
};
// The links of links_of_page, in its order, each with the label of its first <a> tag.
// Without `with_labels` every label is empty: the page's tags are not read for them.
std::vector<PageLink> page_links(const Text& body, const Text& page_url, const Text& site_host,
                                 bool with_labels = true);
TextList urls_of(const std::vector<PageLink>& links);

// A page fetch giving the body alone as its bytes (no charset conversion), empty bytes on any
// failure; every answer counts as status 200 (tests hand such fetches in).
using PageFetch = std::function<Bytes(const Text& url)>;

// The host whose addresses and subdomains are the site: run.site_host, or the page's own host
// when that is empty.
Text site_host_for(const RunContext& run, const Text& page_url);
// Whether the crawl follows a redirect from its request of `url` to `target`: only within the
// site, so that no page can send the crawl to another host (a private address among them).
bool redirect_stays_on_site(const RunContext& run, const Text& url, const Text& target);

// Fetches `url` with `fetch`, asking again as the crawl asks for a page (page_attempts.h), and
// gives its links.
TextList extract_links(RunContext& run, const Text& url, const PageFetch& fetch);

} // namespace sitecrawler
