#include "crawler/crawl/host.h"

#include <unordered_set>

namespace {
bool begins_with_ignore_case(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() &&
           find_ignore_case(text.substr(0, prefix.size()), prefix) == 0;
}

Text last_two_labels(const Text& host) {
    std::size_t last = host.rfind('.');
    if (last == Text::npos)
        return host;
    std::size_t before = last == 0 ? Text::npos : host.rfind('.', last - 1);
    return before == Text::npos ? host : host.substr(before + 1);
}
} // namespace

Text host_of_url(const Text& url, bool root_domain, bool keep_port) {
    Text lowered = to_lower_ascii(url);
    if (lowered.empty() || lowered.back() != '/')
        lowered += '/';
    Text host;
    if (lowered.compare(0, 8, "https://") == 0) {
        host = text_between(lowered, "https://", "/");
    } else {
        if (!contains(lowered, "http://"))
            lowered = "http://" + lowered;
        host = text_between(lowered, "http://", "/");
    }
    if (root_domain)
        host = last_two_labels(host);
    if (!keep_port) {
        std::size_t colon = host.find(':');
        if (colon != Text::npos)
            host.resize(colon);
    }
    return host;
}

Text url_with_scheme(const Text& input) {
    if (begins_with_ignore_case(input, "http://") || begins_with_ignore_case(input, "https://"))
        return input;
    return "http://" + input;
}

void dedupe_list(TextList& list) {
    std::vector<bool> keep(list.size());
    {
        std::unordered_set<std::string_view> seen;
        seen.reserve(list.size());
        for (std::size_t i = 0; i < list.size(); ++i)
            keep[i] = seen.insert(list[i]).second;
    }
    std::size_t kept = 0;
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (!keep[i])
            continue;
        if (kept != i)
            list[kept] = std::move(list[i]);
        ++kept;
    }
    list.resize(kept);
}
