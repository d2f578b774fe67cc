#pragma once
// Why a URL can or cannot be indexed, in one text (column 诊断): of the checks below, in this
// order, the first that applies; a page other than HTML (a picture, a document) skips the checks
// of its text, from 需要JavaScript to 内容过少.
//   无法访问                  no answer
//   错误页面（CODE）          status 4xx or 5xx
//   跳转（N次）到：URL        redirected N times to a final URL
//   跳转循环                  redirected in a loop
//   noindex（meta）           <meta name="robots"> says noindex
//   noindex（X-Robots-Tag）   the header says noindex
//   规范链接指向：URL         rel=canonical names another URL
//   robots.txt禁止抓取        robots.txt disallows it
//   需要JavaScript            no text but scripts
//   疑似软404                 a 200 page holding a phrase of a missing page, or of under 20
//                             characters
//   与URL内容重复             the text of an earlier page (same hash, or simhash near)
//   标题与URL重复             the title of an earlier page
//   内容过少（N字）           fewer words than the settings' least
//   孤立页面（仅在sitemap中） found in a sitemap only, linked from no page
//   层级过深（N）             deeper than deep_page_level
//   响应慢（N毫秒）           slower than slow_page_ms
//   可收录                    none of these
// Texts are GBK.
#include <cstdint>
#include <vector>

#include "crawler/crawl/diagnosis_settings.h"
#include "crawler/crawl/duplicate_index.h"

namespace sitecrawler {

struct RedirectHop {
    int status = 0;
    Text location; // absolute
};

// What the crawl found out about one URL.
struct DiagnosisInput {
    Text url;
    bool answered = false;
    int status = 0;                // the first answer's
    std::vector<RedirectHop> hops; // at most 10
    bool redirect_loop = false;    // a hop came back to an address of the chain
    Text final_url;                // where the hops end
    bool noindex_meta = false;
    bool noindex_header = false; // X-Robots-Tag
    Text canonical_url;          // absolute; empty: none
    bool robots_disallowed = false;
    bool has_text = false;
    bool has_scripts = false;
    bool html = true;                // an HTML page: only its text is read for the checks of text
    std::size_t text_characters = 0; // of the page's text
    bool missing_phrase = false;     // the text holds a phrase of a missing page (soft_404_pattern)
    std::uint64_t text_hash = 0;     // long_text_hash and text_simhash of the text (simhash.h)
    std::uint64_t simhash = 0;
    Text title;
    long long word_count = 0; // as the article counts them (text.h: whole_words)
    bool orphan = false;      // listed in a sitemap only
    int depth = 0;
    long long response_ms = 0;
};

// Diagnoses the URLs of one run in table order: a page that reaches the duplicate checks (one
// that could be indexed so far) is compared with the earlier such pages and then joins them. A
// redirected, noindex or canonicalised URL never counts as the original of the page it leads to.
class Diagnoser {
public:
    explicit Diagnoser(DiagnosisSettings settings);
    Text diagnose(const DiagnosisInput& page);

private:
    // The checks after those of the text: where the page stands in the site and how fast it is.
    Text lesser_faults(const DiagnosisInput& page) const;

    DiagnosisSettings settings_;
    DuplicateIndex earlier_;
};

// Whether the page can be indexed: 可收录, or held back only by 层级过深, 响应慢, 内容过少 or
// 标题与URL重复.
bool is_indexable(const Text& diagnosis);

} // namespace sitecrawler
