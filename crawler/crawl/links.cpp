#include "crawler/crawl/links.h"

#include <algorithm>
#include <array>

#include "common/net/link_resolve.h"
#include "common/net/url_parts.h"
#include "common/text/charset.h"
#include "common/text/href_scan.h"
#include "common/text/text.h"
#include "crawler/crawl/host.h"
#include "crawler/crawl/link_address.h"
#include "crawler/crawl/page_attempts.h"

namespace sitecrawler {

namespace {
bool is_ascii(std::string_view text) {
    for (char c : text)
        if (static_cast<unsigned char>(c) >= 0x80)
            return false;
    return true;
}

bool equal_ascii_without_case(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        const char x = a[i] >= 'A' && a[i] <= 'Z' ? static_cast<char>(a[i] - 'A' + 'a') : a[i];
        const char y = b[i] >= 'A' && b[i] <= 'Z' ? static_cast<char>(b[i] - 'A' + 'a') : b[i];
        if (x != y)
            return false;
    }
    return true;
}

bool is_gbk_text(std::string_view text) {
    return is_ascii(text) || utf8_to_gbk(gbk_to_utf8(text)) == text;
}

bool is_storable(std::string_view text) {
    return text.find('\0') == std::string_view::npos && is_gbk_text(text);
}

// The length of "scheme://authority" of a resolved link; 0 when it names no authority.
std::size_t authority_end(std::string_view link) {
    const std::size_t colon = link.find(':');
    if (colon == std::string_view::npos || link.substr(colon + 1, 2) != "//")
        return 0;
    return std::min(link.find_first_of("/?", colon + 3), link.size());
}

// NUL bytes percent-encoded, and all non-ASCII bytes too unless `text` is GBK text.
Text percent_encoded(std::string_view text) {
    const bool text_kept = is_gbk_text(text);
    Text encoded;
    for (char c : text) {
        auto byte = static_cast<unsigned char>(c);
        if (byte != 0 && (byte < 0x80 || text_kept)) {
            encoded += c;
        } else {
            append_percent_escape(encoded, byte);
        }
    }
    return encoded;
}

// The link as the URL store gives it back. Bytes that are no GBK text would come back changed (as
// "?"), and a NUL byte would cut the text short; such a row could never be marked done. Those
// bytes are percent-encoded instead, as a browser sends them. A host that is text (a Chinese site
// name) is kept as it is: encoded, it would name another host. The host ends at a '/' or '?',
// which is never part of a double-byte character.
Text storable_link(Text link) {
    if (is_storable(link))
        return link;
    std::size_t kept = authority_end(link);
    if (!is_storable(std::string_view(link).substr(0, kept)))
        kept = 0;
    return link.substr(0, kept) + percent_encoded(std::string_view(link).substr(kept));
}

// The first link of each URL kept, in order (as dedupe_list keeps a list's). The URLs kept so far
// are found through a table of their places (open addressing), without an allocation per link.
void drop_repeats(std::vector<PageLink>& links) {
    std::size_t slots = 16;
    while (slots < 2 * links.size())
        slots *= 2;
    std::vector<std::size_t> places(slots, 0); // 1 + the place of a kept link, 0 when free
    std::size_t kept = 0;
    for (std::size_t i = 0; i < links.size(); ++i) {
        std::size_t slot = std::hash<std::string_view>{}(links[i].url) & (slots - 1);
        while (places[slot] != 0 && links[places[slot] - 1].url != links[i].url)
            slot = (slot + 1) & (slots - 1);
        if (places[slot] != 0)
            continue;
        if (kept != i)
            links[kept] = std::move(links[i]);
        places[slot] = ++kept;
    }
    links.resize(kept);
}

} // namespace

const TextList& link_exclusions() {
    static const TextList exclusions = {"javascript", "#",    ".css", ".jpg", ".js",
                                        ".gif",       ".png", ".ico", "@"};
    return exclusions;
}

// One pass over the link: only where a byte begins some exclusion are the exclusions compared.
bool is_excluded_link(std::string_view link) {
    static const std::array<bool, 256> first_bytes = [] {
        std::array<bool, 256> bytes{};
        for (const Text& part : link_exclusions())
            bytes[static_cast<unsigned char>(part.front())] = true;
        return bytes;
    }();
    for (std::size_t at = 0; at < link.size(); ++at) {
        if (!first_bytes[static_cast<unsigned char>(link[at])])
            continue;
        for (const Text& part : link_exclusions())
            if (link.substr(at).starts_with(part))
                return true;
    }
    return false;
}

TextList links_of_page(const Text& body, const Text& page_url, const Text& site_host) {
    return urls_of(page_links(body, page_url, site_host, false));
}

// One pass over the page's hrefs; a link allocates only its resolved URL (and its decoded text
// when it holds a character reference).
namespace {
// At least the links the page can give: each begins with "href".
std::size_t href_count(std::string_view body) {
    std::size_t count = 0;
    for (std::size_t at = body.find("href"); at != std::string_view::npos;
         at = body.find("href", at + 4))
        ++count;
    return count;
}
} // namespace

std::vector<PageLink> page_links(const Text& body, const Text& page_url, const Text& site_host,
                                 bool with_labels) {
    std::vector<PageLink> links;
    std::unordered_map<std::string_view, LinkLabel> labels =
        with_labels ? link_labels(body) : std::unordered_map<std::string_view, LinkLabel>();
    LinkResolver resolver(page_url);
    // Grown by doubling, the list of a page of many links would hold twice its size at once.
    links.reserve(href_count(body));
    HrefScan hrefs(body);
    Text decoded;
    for (std::string_view written; hrefs.next(written);) {
        std::string_view link = written;
        if (written.find('&') != std::string_view::npos) {
            decoded = decoded_link(Text(written));
            link = decoded;
        }
        if (is_excluded_link(link))
            continue;
        std::optional<Text> absolute = resolver.resolve(link);
        if (!absolute)
            continue;
        Text storable = storable_link(std::move(*absolute));
        if (!is_same_site(storable, site_host))
            continue;
        // Taken out: a later link of the same href is a repeat of this one, dropped below.
        const auto label = labels.find(written);
        links.push_back(
            {std::move(storable), label == labels.end() ? LinkLabel{} : std::move(label->second)});
    }
    drop_repeats(links);
    return links;
}

TextList urls_of(const std::vector<PageLink>& links) {
    TextList urls;
    urls.reserve(links.size());
    for (const PageLink& link : links)
        urls.push_back(link.url);
    return urls;
}

Text site_host_for(const RunContext& run, const Text& page_url) {
    return run.site_host.empty() ? host_of_url(page_url) : run.site_host;
}

bool redirect_stays_on_site(const RunContext& run, const Text& url, const Text& target) {
    return is_same_site(target, site_host_for(run, url_with_scheme(url)));
}

TextList extract_links(RunContext& run, const Text& url, const PageFetch& fetch) {
    const Text page_url = url_with_scheme(url);
    PageAttempts attempts;
    for (;;) {
        const Bytes body = fetch(page_url);
        const std::optional<AskAgain> again = attempts.after_answer(
            run, 200, {}, body.empty(), run.settings.link_retry_wait.pick(run.random));
        if (!again) {
            if (body.empty())
                return {};
            ++run.pages_answered;
            return links_of_page(body, page_url, site_host_for(run, page_url));
        }
        run.wait_ms(again->wait_ms);
    }
}

// Same-site means the link's own host, whatever its path or query holds: share buttons carry the
// page address in their query, and a page must not steer the crawl to another address that way.
// The site's subdomains belong to it ("www." + host is where most sites live); a lookalike that
// merely begins or ends with the host's letters ("host.other.test", "nothost") does not. Host
// names compare without case; the port does not count.
bool is_same_site(std::string_view link, std::string_view site_host) {
    const std::optional<std::string_view> host = url_host(link);
    if (!host)
        return false;
    const std::string_view site = host_without_port(site_host);
    if (site.empty())
        return false;
    if (!is_ascii(*host) || !is_ascii(site)) {
        // Lowering skips the trail bytes of double-byte characters, so it depends on where the
        // text begins: the whole host is lowered, as written.
        const Text lower_host = to_lower_ascii(*host);
        const Text lower_site = to_lower_ascii(site);
        return lower_host == lower_site ||
               (lower_host.size() > lower_site.size() && lower_host.ends_with(lower_site) &&
                lower_host[lower_host.size() - lower_site.size() - 1] == '.');
    }
    return equal_ascii_without_case(*host, site) ||
           (host->size() > site.size() &&
            equal_ascii_without_case(host->substr(host->size() - site.size()), site) &&
            (*host)[host->size() - site.size() - 1] == '.');
}

} // namespace sitecrawler
