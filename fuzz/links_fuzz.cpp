// Link discovery and link resolution. Input: the page's URL, a line feed, the page's body.
#include <algorithm>

#include "common/net/link_resolve.h"
#include "common/text/charset.h"
#include "crawler/crawl/host.h"
#include "crawler/crawl/links.h"
#include "fuzz/fuzz_support.h"

using namespace sitecrawler;

namespace {
constexpr std::size_t lines_resolved = 64;

bool is_web_url(const Text& url) {
    const Text lowered = to_lower_ascii(url.substr(0, 8));
    return lowered.starts_with("http:") || lowered.starts_with("https:");
}

// A page's URL comes from the URL store (or the user, as UTF-8): GBK text without NUL.
bool is_stored_form(const Text& url) {
    return url.find('\0') == Text::npos && utf8_to_gbk(gbk_to_utf8(url)) == url;
}

void check_links(const Text& body, const Text& page_url) {
    for (const Text& link : links_of_page(body, page_url, host_of_url(page_url)))
        require(is_stored_form(link) && is_web_url(link));
}

// A relative reference: no scheme, no authority, nothing the href pattern would end at.
bool is_relative_reference(std::string_view link) {
    const Text trimmed = trim_spaces(link);
    return !trimmed.starts_with("//") && trimmed.find_first_of(":\"'") == Text::npos;
}

// Each line of the body as a link of its own. A relative link keeps the page's scheme and host,
// also when the store needs the rest of it percent-encoded.
void check_resolution(std::string_view body, const Text& page_url) {
    const LinkResolver resolver(page_url);
    const std::optional<Text> root = resolver.resolve("/");
    const bool host_kept = root && is_stored_form(page_url);
    const Text origin = root ? root->substr(0, root->size() - 1) : Text(); // "http://host"
    const Text host = host_of_url(page_url);
    std::size_t start = 0;
    for (std::size_t line = 0; line < lines_resolved && start <= body.size(); ++line) {
        const std::size_t end = std::min(body.find('\n', start), body.size());
        const Text link(body.substr(start, end - start));
        start = end + 1;
        const auto resolved = resolver.resolve(link);
        require(!resolved || is_web_url(*resolved));
        require(resolved == resolve_link(page_url, link));
        if (!resolved || !host_kept || !is_relative_reference(link))
            continue;
        for (const Text& kept : links_of_page("href=\"" + link + "\"", page_url, host))
            require(kept.starts_with(origin));
    }
}
} // namespace

// The patterns are compiled once per thread and kept: compiled here, every input finds them kept.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    links_of_page("<a href=\"/a\">a</a>", "http://example.com/", "example.com");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input = input_text(data, size);
    const std::size_t line_end = std::min(input.find('\n'), input.size());
    const Text page_url(input.substr(0, line_end));
    const std::string_view body = input.substr(std::min(line_end + 1, input.size()));
    check_links(Text(body), page_url);
    check_resolution(body, page_url);
    return 0;
}
