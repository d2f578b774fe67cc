#include "crawler/crawl/diagnosis.h"

#include <array>

#include "common/text/charset.h"
#include "crawler/crawl/host.h"

namespace sitecrawler {

namespace {
// A page of fewer characters says too little to be more than an error page.
constexpr std::size_t least_page_characters = 20;

Text number(long long value) {
    return std::to_string(value);
}

Text redirect(const DiagnosisInput& page) {
    if (page.hops.empty())
        return {};
    // A loop has hops too, but they end nowhere: no count of hops to a final URL for it.
    if (page.redirect_loop)
        return "跳转循环"_gbk;
    const Text& target = page.final_url.empty() ? page.hops.back().location : page.final_url;
    return "跳转（"_gbk + number(static_cast<long long>(page.hops.size())) + "次）到："_gbk +
           target;
}

bool reads_as_missing(const DiagnosisInput& page) {
    return page.status == 200 &&
           (page.missing_phrase || page.text_characters < least_page_characters);
}

bool points_elsewhere(const DiagnosisInput& page) {
    return !page.canonical_url.empty() && normal_url(page.canonical_url) != normal_url(page.url);
}
} // namespace

Diagnoser::Diagnoser(DiagnosisSettings settings) : settings_(std::move(settings)) {}

Text Diagnoser::diagnose(const DiagnosisInput& page) {
    if (!page.answered)
        return "无法访问"_gbk;
    if (page.status >= 400 && page.status <= 599)
        return "错误页面（"_gbk + number(page.status) + "）"_gbk;
    if (Text redirected = redirect(page); !redirected.empty())
        return redirected;
    if (page.noindex_meta)
        return "noindex（meta）"_gbk;
    if (page.noindex_header)
        return "noindex（X-Robots-Tag）"_gbk;
    if (points_elsewhere(page))
        return "规范链接指向："_gbk + page.canonical_url;
    if (page.robots_disallowed)
        return "robots.txt禁止抓取"_gbk;
    // A picture or a document says nothing of its text or scripts.
    if (!page.html)
        return lesser_faults(page);
    if (!page.has_text && page.has_scripts)
        return "需要JavaScript"_gbk;
    if (reads_as_missing(page))
        return "疑似软404"_gbk;
    // The page could be indexed so far: from here on it is an original for the pages after it.
    const std::optional<Text> same_text =
        page.text_characters > 0 ? earlier_.same_text(page.text_hash, page.simhash) : std::nullopt;
    const std::optional<Text> same_title = earlier_.same_title(page.title);
    earlier_.add(page.url, page.text_hash, page.simhash, page.title);
    if (same_text)
        return "与"_gbk + *same_text + "内容重复"_gbk;
    if (same_title)
        return "标题与"_gbk + *same_title + "重复"_gbk;
    if (page.word_count < settings_.min_words)
        return "内容过少（"_gbk + number(page.word_count) + "字）"_gbk;
    return lesser_faults(page);
}

Text Diagnoser::lesser_faults(const DiagnosisInput& page) const {
    if (page.orphan)
        return "孤立页面（仅在sitemap中）"_gbk;
    if (page.depth > settings_.deep_page_level)
        return "层级过深（"_gbk + number(page.depth) + "）"_gbk;
    if (page.response_ms > settings_.slow_page_ms)
        return "响应慢（"_gbk + number(page.response_ms) + "毫秒）"_gbk;
    return "可收录"_gbk;
}

bool is_indexable(const Text& diagnosis) {
    static const Text indexable = "可收录"_gbk;
    static const std::array<Text, 4> lesser = {"层级过深（"_gbk, "响应慢（"_gbk, "内容过少（"_gbk,
                                               "标题与"_gbk};
    if (diagnosis == indexable)
        return true;
    for (const Text& start : lesser)
        if (diagnosis.starts_with(start))
            return true;
    return false;
}

} // namespace sitecrawler
