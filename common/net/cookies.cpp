/*
 * Merges two cookie strings by name: a new item takes the place of the old one, and an unknown
 * name goes to the end. For example, "a=1; b=2" with "b=3; c=4" gives "a=1; b=3; c=4".
 */
#include <vector>

#include "common/net/http.h"

namespace {

std::vector<Text> cookie_items(std::string_view cookies) {
    std::vector<Text> items;
    std::size_t start = 0;
    while (start <= cookies.size()) {
        const std::size_t end = std::min(cookies.find(';', start), cookies.size());
        Text item = trim_spaces(cookies.substr(start, end - start));
        if (!item.empty()) {
            items.push_back(std::move(item));
        }
        // After the last item this is size + 1, which ends the loop.
        start = end + 1;
    }
    return items;
}

Text cookie_name(std::string_view item) {
    return trim_spaces(item.substr(0, item.find('=')));
}

} // namespace

Text merge_cookies(const Text& old_cookies, const Text& new_cookies) {
    std::vector<Text> merged = cookie_items(old_cookies);
    for (Text& item : cookie_items(new_cookies)) {
        const Text name = cookie_name(item);
        bool replaced = false;
        for (Text& kept : merged) {
            if (cookie_name(kept) == name) {
                kept = item;
                replaced = true;
            }
        }
        if (!replaced) {
            merged.push_back(std::move(item));
        }
    }
    Text joined;
    for (const Text& item : merged) {
        // Dropped only after merging, so that "a=deleted" first replaces an old "a=1" and then
        // removes it.
        if (contains(item, "=deleted")) {
            continue;
        }
        if (!joined.empty()) {
            joined += "; ";
        }
        joined += item;
    }
    return joined;
}
