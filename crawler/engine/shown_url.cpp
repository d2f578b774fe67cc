/*
 * Reduces both texts, the shown one and the row's URL, to a lower-case host and a rest with the
 * same function, then compares the parts. Hosts must be equal; the shown rest need only begin the
 * page's rest, and there case counts.
 */
#include "crawler/engine/shown_url.h"

#include "common/text/charset.h"

namespace sitecrawler {

namespace {
Text without_start(const Text& text, std::string_view start) {
    return starts_without_case(text, start) ? text.substr(start.size()) : text;
}

// "http://www.Example.com/a" as host "example.com" and rest "/a".
struct Address {
    Text host;
    Text rest;
    bool cut = false; // the shown text ended in an ellipsis
};

// Results pages may leave the port out: "example.com:8080" is host "example.com".
Text without_port(const Text& host) {
    const std::size_t colon = host.rfind(':');
    // Only a colon followed by digits up to the end marks a port; "host:" and "host:a" stay whole.
    if (colon == Text::npos || colon + 1 == host.size() ||
        host.find_first_not_of("0123456789", colon + 1) != Text::npos)
        return host;
    return host.substr(0, colon);
}

Address address_of(Text text) {
    Address address;
    text = trim_spaces(text);
    // The ellipsis goes before the split at the slash, or it would stay in the host or rest.
    // "example.com/a/b..." becomes the rest "/a/b" with `cut` set.
    for (const Text& ellipsis : {Text("..."), "…"_gbk}) {
        if (text.size() >= ellipsis.size() &&
            text.compare(text.size() - ellipsis.size(), ellipsis.size(), ellipsis) == 0) {
            text.resize(text.size() - ellipsis.size());
            address.cut = true;
            break;
        }
    }
    text = without_start(without_start(text, "http://"), "https://");
    text = without_start(text, "www.");
    const std::size_t slash = text.find('/');
    address.host = to_lower_ascii(without_port(text.substr(0, slash)));
    address.rest = slash == Text::npos ? Text() : text.substr(slash);
    return address;
}

bool is_root(const Text& rest) {
    return rest.empty() || rest == "/";
}
} // namespace

bool shown_url_is_page(const Text& shown, const Text& url) {
    const Address result = address_of(shown);
    const Address page = address_of(url);
    if (result.host.empty() || result.host != page.host)
        return false;
    // An empty rest would begin every page's rest, so a bare host is settled here.
    // "example.com/..." is refused even for the root page, because the text cut off is unknown.
    if (is_root(result.rest))
        return !result.cut && is_root(page.rest);
    // A page's rest shorter than the shown one compares unequal: shown "/a/b" doesn't match the
    // page "/a".
    return page.rest.compare(0, result.rest.size(), result.rest) == 0;
}

} // namespace sitecrawler
