// Speed of the text layer on page-sized inputs. Goals: the link pattern at 100 MB/s or more
// (conversion included), the unclosed-div page under 1 s, utf8_to_gbk at 200 MB/s or more,
// html_to_text of a 200 KB article under 5 ms.
#include <benchmark/benchmark.h>

#include "common/text/charset.h"
#include "common/text/charset_convert.h"
#include "common/text/html_text.h"
#include "common/text/regex.h"

namespace {

// In GBK the first 120 bytes of this paragraph end right after "together.", on a character
// boundary. link_page cuts there, so a change to the text or to that length can split a two-byte
// character.
const std::string paragraph_utf8 =
    "<p>网站优化的第一步是让搜索引擎找到每一个页面，这篇文章介绍站内链接的组织方法。"
    "Links, titles and 关键词 belong together.</p>\n";

// About 1 MB of GBK page with 5,000 links between text.
Text link_page() {
    // A turn with a link adds about 177 bytes, so the 5,000 links take up some 885 KB and fit
    // below the limit. The remainder up to 1 MB is text without links.
    Text page = "<html><head><title>"_gbk + "首页"_gbk + "</title></head><body>\n";
    const Text text = utf8_to_gbk(paragraph_utf8);
    for (int i = 0; page.size() < 1'000'000; ++i) {
        if (i < 5000)
            page += "<li><a href=\"/article/" + std::to_string(i) + ".html\" class='x'>" +
                    "文章"_gbk + "</a></li>\n";
        page += text.substr(0, 120);
    }
    return page + "</body></html>";
}

// About 1 MB of UTF-8 page, mostly Chinese.
std::string utf8_page() {
    std::string page;
    while (page.size() < 1'000'000)
        page += paragraph_utf8;
    return page;
}

// About 200 KB of GBK article page as sites have them: navigation and side lists of links,
// paragraphs with inline markup, a table, scripts and styles.
Text article_page() {
    // The literals are UTF-8 in the source. Parts in plain ASCII read the same in both encodings
    // and are appended without the conversion.
    const auto gbk = [](const char* utf8) { return utf8_to_gbk(utf8); };
    Text page = gbk("<!DOCTYPE html><html><head><meta charset=\"gbk\"><title>标题</title>"
                    "<style>p{margin:0} .nav li{float:left}</style>"
                    "<script>var _hmt = _hmt || []; (function(){})();</script></head><body>\n"
                    "<div class=\"header\"><ul class=\"nav\">");
    for (int i = 0; i < 60; ++i)
        page += "<li class=\"item\"><a href=\"/list/" + std::to_string(i) +
                ".html\" title=\"x\" target=\"_blank\">" + gbk("栏目名称") + "</a></li>\n";
    page += gbk("</ul></div><div class=\"main\"><div class=\"article\" id=\"content\">"
                "<h1 class=\"title\">文章标题</h1>\n");
    const Text paragraph = gbk("<p style=\"text-indent:2em\">网站优化的第一步是让搜索引擎找到每一个"
                               "页面，<a href=\"/tag/seo.html\" class=\"tag\">站内链接</a>的组织"
                               "方法决定了<strong>收录</strong>的速度。Links, titles and 关键词 "
                               "belong together.<span class=\"note\">(注)</span></p>\n");
    // Stops at 170,000 bytes to leave about 30 KB for the side list below. The heading, table and
    // script block comes with paragraphs 0, 25, 50 and so on.
    for (int i = 0; page.size() < 170'000; ++i) {
        page += paragraph;
        if (i % 25 == 0)
            page += gbk("<h2>小节</h2><p><img src=\"/img/1.jpg\" alt=\"图\" width=\"600\"></p>"
                        "<table class=\"data\"><tr><td>名称</td><td>数值</td></tr>"
                        "<tr><td>a</td><td>1</td></tr></table>"
                        "<script type=\"text/javascript\">document.write('x');</script>\n");
    }
    page += gbk("</div><div class=\"side\"><ul>");
    while (page.size() < 200'000)
        page += gbk("<li><a href=\"/article/12345.html\" title=\"相关文章\">相关文章的标题"
                    "</a><span class=\"date\">2024-05-03</span></li>\n");
    return page + "</ul></div></div></body></html>";
}

// The page is built before the loop and is not timed. The Regex is made anew in each iteration, so
// its creation, with whatever it does to the page, is part of the figure.
void link_pattern(benchmark::State& state) {
    const Text page = link_page();
    int count = 0;
    for (auto _ : state) {
        Regex regex;
        // The lazy group ends at the first quote of either kind. Only the links have an href, so
        // the "matches" counter should read 5,000, and another number means that the page or the
        // pattern has changed.
        regex.regex_create("href *= *['\"](.*?)[\"']", page, {.case_sensitive = true});
        count = regex.regex_match_count();
        benchmark::DoNotOptimize(count);
    }
    state.counters["matches"] = count;
    // Bytes are the page size times the iterations. The library divides them by the measured time
    // to print the throughput.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * page.size()));
}
BENCHMARK(link_pattern)->Unit(benchmark::kMillisecond);

// Attribute values that never close.
void unclosed_divs(benchmark::State& state) {
    // The page is one 8-byte opening repeated 125,000 times. The pattern needs a ">" and the page
    // has none, so no match exists, and a search that ran to the end of the page from each opening
    // would take quadratic time.
    Text page;
    while (page.size() < 1'000'000)
        page += "<div a=\"";
    for (auto _ : state) {
        Regex regex;
        regex.regex_create("<div.*?=\".*?\">", page);
        benchmark::DoNotOptimize(regex.regex_match_count());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * page.size()));
}
BENCHMARK(unclosed_divs)->Unit(benchmark::kMillisecond);

// A pattern that backtracks without end on 1 MB of words: the cost of reaching the bound.
void bounded_backtracking(benchmark::State& state) {
    Text page;
    while (page.size() < 1'000'000)
        page += "word word word word word word word word word!";
    for (auto _ : state) {
        Regex regex;
        // The nested repeats can split a run of words in a huge number of ways, and the "!" that
        // ends the page keeps "$" from ever being reached. No byte rate is set, as the time does
        // not follow the size of the page.
        regex.regex_create("(\\w+\\s?)+$", page);
        benchmark::DoNotOptimize(regex.regex_match_count());
    }
}
BENCHMARK(bounded_backtracking)->Unit(benchmark::kMillisecond);

// The pattern and page of link_pattern with the options left at their defaults, so the gap between
// the two figures is the price of those defaults.
void link_pattern_ignoring_case(benchmark::State& state) {
    const Text page = link_page();
    for (auto _ : state) {
        Regex regex;
        regex.regex_create("href *= *['\"](.*?)[\"']", page);
        benchmark::DoNotOptimize(regex.regex_match_count());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * page.size()));
}
BENCHMARK(link_pattern_ignoring_case)->Unit(benchmark::kMillisecond);

void utf8_to_gbk_page(benchmark::State& state) {
    const std::string page = utf8_page();
    for (auto _ : state)
        benchmark::DoNotOptimize(utf8_to_gbk(page));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * page.size()));
}
BENCHMARK(utf8_to_gbk_page)->Unit(benchmark::kMillisecond);

// The rate counts input bytes, which are GBK here. A Chinese character takes two bytes in GBK and
// three in UTF-8, so this MB/s figure does not compare directly with that of utf8_to_gbk_page.
void gbk_to_utf8_page(benchmark::State& state) {
    const Text page = utf8_to_gbk(utf8_page());
    for (auto _ : state)
        benchmark::DoNotOptimize(gbk_to_utf8(page));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * page.size()));
}
BENCHMARK(gbk_to_utf8_page)->Unit(benchmark::kMillisecond);

// The input is the same as in utf8_to_gbk_page, so these two figures do compare directly. The page
// is made of paragraphs alone and declares no charset.
void convert_charset_page(benchmark::State& state) {
    const std::string page = utf8_page();
    for (auto _ : state)
        benchmark::DoNotOptimize(convert_charset(page));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * page.size()));
}
BENCHMARK(convert_charset_page)->Unit(benchmark::kMillisecond);

void html_to_text_article(benchmark::State& state) {
    const Text page = article_page();
    for (auto _ : state)
        benchmark::DoNotOptimize(html_to_text(page));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * page.size()));
}
BENCHMARK(html_to_text_article)->Unit(benchmark::kMillisecond);

} // namespace

// Supplies main(). The BENCHMARK lines have registered their functions before it starts, and it
// runs those that the command line selects.
BENCHMARK_MAIN();
