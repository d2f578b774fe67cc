#include "crawler/crawl/link_scope.h"

#include <algorithm>

#include "common/text/regex.h"

namespace sitecrawler {

namespace {
bool compiles(const Text& pattern) {
    Regex regex;
    return pattern.empty() || regex.regex_create(pattern, {});
}

// Whether `pattern` is found in `url` (case ignored, "$" the end). The regex layer keeps the
// compiled pattern of its last calls, so a pattern is compiled once for a crawl's URLs.
bool found_in(const Text& pattern, const Text& url) {
    Regex regex;
    return regex.regex_create(pattern, url, {.multi_line = false, .global = false}) &&
           regex.regex_match_count() > 0;
}

TextList parameter_names(std::string_view list) {
    TextList names;
    while (!list.empty()) {
        const std::size_t comma = std::min(list.find(','), list.size());
        if (Text name = trim_spaces(list.substr(0, comma)); !name.empty())
            names.push_back(std::move(name));
        list.remove_prefix(std::min(comma + 1, list.size()));
    }
    return names;
}

bool is_dropped(const TextList& dropped, std::string_view parameter) {
    const std::string_view name = parameter.substr(0, parameter.find('='));
    return std::any_of(dropped.begin(), dropped.end(), [name](std::string_view entry) {
        if (entry.ends_with('*'))
            return name.starts_with(entry.substr(0, entry.size() - 1));
        return name == entry;
    });
}
} // namespace

std::optional<LinkScope> make_link_scope(const Text& include, const Text& exclude,
                                         const Text& drop_query_parameters, std::string* bad_key) {
    LinkScope scope{trim_spaces(include), trim_spaces(exclude),
                    parameter_names(drop_query_parameters)};
    for (const auto& [pattern, key] : {std::pair{&scope.include_pattern, include_pattern_key},
                                       std::pair{&scope.exclude_pattern, exclude_pattern_key}}) {
        if (!compiles(*pattern)) {
            if (bad_key)
                *bad_key = key;
            return std::nullopt;
        }
    }
    return scope;
}

bool in_scope(const LinkScope& scope, const Text& url) {
    if (!scope.include_pattern.empty() && !found_in(scope.include_pattern, url))
        return false;
    return scope.exclude_pattern.empty() || !found_in(scope.exclude_pattern, url);
}

Text without_dropped_parameters(const LinkScope& scope, const Text& url) {
    const std::size_t fragment = std::min(url.find('#'), url.size());
    const std::size_t question = url.find('?');
    if (scope.dropped_parameters.empty() || question >= fragment)
        return url;
    const std::string_view query =
        std::string_view(url).substr(question + 1, fragment - question - 1);
    Text kept;
    bool dropped_any = false;
    for (std::size_t begin = 0; begin <= query.size();) {
        const std::size_t end = std::min(query.find('&', begin), query.size());
        const std::string_view parameter = query.substr(begin, end - begin);
        if (is_dropped(scope.dropped_parameters, parameter)) {
            dropped_any = true;
        } else if (!parameter.empty()) {
            kept.append(kept.empty() ? "" : "&").append(parameter);
        }
        begin = end + 1;
    }
    if (!dropped_any)
        return url;
    Text result = url.substr(0, question);
    if (!kept.empty())
        result.append("?").append(kept);
    return result.append(url, fragment);
}

} // namespace sitecrawler
