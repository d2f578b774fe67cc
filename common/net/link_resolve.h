#pragma once
// Resolution of the links of a page against the page's own URL, as browsers do it (RFC 3986,
// section 5): "b.html" on "/news/a.html" is "/news/b.html", "../x" climbs, "/x" is the root,
// "//host/x" takes the page's scheme; the page's scheme, host and port are kept.
#include <optional>

#include "common/net/uri.h"

// Resolves the links of one page; the page's URL is taken apart once.
class LinkResolver {
public:
    explicit LinkResolver(const Text& page_url);
    std::optional<Text> resolve(std::string_view link) const;

private:
    // The link itself when it is an absolute web URL, or the page's scheme and host before it
    // when it is a path from the root, both without a fragment or a dot segment to resolve.
    std::optional<Text> resolve_plainly(std::string_view link) const;

    UriParts base_;
    Text origin_; // the page's "scheme:" and "//authority"
    bool valid_ = false;
};

// The absolute http or https URL that `link` names on the page at `page_url` (an absolute http or
// https URL). Nothing for links with another scheme (mailto:, ftp:, tel:, ...). The page's scheme
// and host come back lower-cased; the link's own absolute URL is kept as written.
std::optional<Text> resolve_link(const Text& page_url, const Text& link);
