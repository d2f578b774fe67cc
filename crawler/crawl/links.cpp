#include "crawler/crawl/links.h"

#include <algorithm>
#include <unordered_set>

#include "common/net/link_resolve.h"
#include "common/net/url_parts.h"
#include "common/text/charset.h"
#include "common/text/regex.h"
#include "common/text/text.h"
#include "crawler/crawl/host.h"
#include "crawler/crawl/link_address.h"
#include "crawler/crawl/page_attempts.h"

namespace sitecrawler {

namespace {
const Text href_pattern = "href *= *['\"](.*?)[\"']";

// The lines of `body` that hold "href", each ending in a line feed. A match of the href pattern
// never spans a line break and begins with "href", so the pattern finds the same links in these
// lines as in the whole body, at a fraction of the matching work. A line feed is never part of a
// GBK double-byte character, so every line begins at a character boundary.
// Each line's stretch of the body goes to `spans`.
Text lines_with_hrefs(const Text& body, std::vector<BodySpan>& spans) {
    Text lines;
    std::size_t at = body.find("href");
    while (at != Text::npos) {
        std::size_t begin = body.rfind('\n', at);
        begin = begin == Text::npos ? 0 : begin + 1;
        std::size_t end = body.find('\n', at);
        if (end == Text::npos)
            end = body.size();
        lines.append(body, begin, end - begin).push_back('\n');
        spans.push_back({begin, end});
        at = end == body.size() ? Text::npos : body.find("href", end);
    }
    return lines;
}

bool is_ascii(std::string_view text) {
    for (char c : text)
        if (static_cast<unsigned char>(c) >= 0x80)
            return false;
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

// The first link of each URL kept, in order (as dedupe_list keeps a list's).
void drop_repeats(std::vector<PageLink>& links) {
    std::vector<bool> keep(links.size());
    {
        std::unordered_set<std::string_view> seen;
        seen.reserve(links.size());
        for (std::size_t i = 0; i < links.size(); ++i)
            keep[i] = seen.insert(links[i].url).second;
    }
    std::size_t kept = 0;
    for (std::size_t i = 0; i < links.size(); ++i) {
        if (!keep[i])
            continue;
        if (kept != i)
            links[kept] = std::move(links[i]);
        ++kept;
    }
    links.resize(kept);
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
    return urls_of(page_links(body, page_url, site_host));
}

std::vector<PageLink> page_links(const Text& body, const Text& page_url, const Text& site_host) {
    std::vector<PageLink> links;
    Regex hrefs;
    std::vector<BodySpan> href_lines;
    if (!hrefs.regex_create(href_pattern, lines_with_hrefs(body, href_lines),
                            {.case_sensitive = true}))
        return links;
    int count = hrefs.regex_match_count();
    links.reserve(count);
    std::unordered_map<Text, LinkLabel> labels = link_labels(body, href_lines);
    LinkResolver resolver(page_url);
    for (int i = 1; i <= count; ++i) {
        const Text written = hrefs.regex_submatch(i, 1);
        Text link = decoded_link(written);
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
bool is_same_site(const Text& link, const Text& site_host) {
    const std::optional<UrlParts> parts = split_url(link);
    if (!parts)
        return false;
    const Text host = to_lower_ascii(parts->host);
    const Text site = to_lower_ascii(host_without_port(site_host));
    return !site.empty() && (host == site || (host.size() > site.size() && host.ends_with(site) &&
                                              host[host.size() - site.size() - 1] == '.'));
}

} // namespace sitecrawler
