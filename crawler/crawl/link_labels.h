#pragma once
// What a page says about each of its links beside the address: the anchor text and whether the
// link carries rel="nofollow".
#include <unordered_map>
#include <vector>

#include "common/text/text.h"

namespace sitecrawler {

// The longest anchor text kept, in characters.
inline constexpr std::size_t max_anchor_characters = 100;

struct LinkLabel {
    Text anchor; // GBK, tags dropped, white space collapsed, at most max_anchor_characters
    bool nofollow = false;
    bool operator==(const LinkLabel&) const = default;
};

// The label of every <a> tag of `body` by its href as written between its quotes (the same text
// the href scan of links.cpp takes), the first tag of each href. A page in UTF-8 gives its
// anchors converted to GBK; a GBK page's stay as written. The keys are views into `body`.
std::unordered_map<std::string_view, LinkLabel> link_labels(std::string_view body);

} // namespace sitecrawler
