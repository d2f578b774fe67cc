// Speed of link discovery (page_links) on the pages the crawl benchmark serves.
#include <benchmark/benchmark.h>

#include "common/text/charset.h"
#include "crawler/crawl/links.h"

using namespace sitecrawler;

namespace {

// The host here must stay the one that run() passes to page_links, or the absolute links below
// would no longer belong to the page's own site.
const Text site = "http://127.0.0.1:44400";

const std::string sentence =
    "图育况与第强，边边，广将C++须具北？六结阶清入儿用名名时，达复满住原有，却物王群，件品各次究"
    "候已关元都想，非工万资术机作容。习，较济切商严立数压关本起江需。";

// A page as the harness's site generator writes an article: the head's links, the navigation and
// the crumbs, paragraphs with links in them, related links of every kind, the footer.
std::string article_utf8() {
    std::string page = "<!DOCTYPE html>\n<html lang=\"zh-CN\">\n<head>\n<meta charset=\"utf-8\">\n"
                       "<title>百它油细难次空住听切放知些 - 示例资讯网</title>\n"
                       "<link rel=\"stylesheet\" href=\"/static/site.css\">\n"
                       "<link rel=\"stylesheet\" href=\"/static/print.css?v=2\" media=\"print\">\n"
                       "<link rel=\"icon\" href=\"/favicon.ico\">\n"
                       "<link rel=\"preload\" href=\"/static/app.js\" as=\"script\">\n"
                       "<link rel=\"canonical\" href=\"" +
                       site + "/p/1/1000.html\">\n</head>\n<body>\n<a id=\"top\"></a>\n";
    // The ten section links and the home link come again in the footer, so the page holds
    // duplicates as well as distinct addresses.
    page += "<div class=\"nav\"><a href=\"/\">首页</a>";
    for (int s = 1; s <= 10; ++s)
        page += " | <a href=\"/s/" + std::to_string(s) + "/\">照向月他</a>";
    page += "</div>\n<div class=\"crumb\"><a href=\"/\">首页</a> &gt; <a href=\"" + site +
            "/p/0/99.html\">车先新响作消没门但深五到图果量</a></div>\n<div class=\"article\">\n";
    // Paragraphs 0, 3, 6, 9, 12 and 15 get a root-relative link and 1, 5, 9, 13 and 17 an absolute
    // one, so paragraph 9 has both and some have none.
    for (int p = 0; p < 18; ++p) {
        page += "<p>" + sentence + sentence + sentence;
        if (p % 3 == 0)
            page += "<a href=\"/p/" + std::to_string(p) + "/" + std::to_string(6441 + p) +
                    ".html\">相关</a>";
        if (p % 4 == 1)
            page += "<a href=\"" + site + "/p/2/" + std::to_string(2100 + p) + ".html\">阅读</a>";
        page += "</p>\n";
    }
    page += "</div>\n<ul class=\"related\">\n";
    // Odd entries are absolute and even ones root-relative: 0 gives /p/0/3861.html, 1 gives the
    // site followed by /p/1/3878.html.
    for (int r = 0; r < 8; ++r)
        page += "<li><a href=\"" + std::string(r % 2 ? site : "") + "/p/" + std::to_string(r) +
                "/" + std::to_string(3861 + r * 17) + ".html\">相关文章标题</a></li>\n";
    // The forms that need telling apart: schemes that lead to no page, a bare fragment, a page
    // address with a fragment, other hosts with and without a scheme, and a link to an image.
    page += "</ul>\n<a href=\"javascript:void(0)\">分享</a> <a "
            "href=\"mailto:editor@example.com\">来信</a> <a href=\"#comments\">评论</a> <a "
            "href=\"/p/0/544.html#c6\">引用</a>\n<div class=\"ext\"><a "
            "href=\"https://127.0.0.3:8443/article?id=6552\">外站</a> <a "
            "href=\"http://127.0.0.2:8080/news/4417.html\">外站</a> <a "
            "href=\"//127.0.0.4:8081/x.html\">外站</a></div>\n<img src=\"/static/logo.png\"><a "
            "href=\"/static/img/p4.jpg\">图</a>\n<div class=\"foot\"><a href=\"/\">首页</a>";
    for (int s = 1; s <= 10; ++s)
        page += " | <a href=\"/s/" + std::to_string(s) + "/\">照向月他</a>";
    return page + " <a href=\"#top\">顶部</a></div>\n</body>\n</html>\n";
}

// One line per link, all same-site and distinct, as a site map page.
Text link_list(int links) {
    Text page = "<html><body>\n";
    for (int i = 0; i < links; ++i)
        page += "<a href=\"/p/" + std::to_string(i) + ".html\">" + std::to_string(i) + "</a>\n";
    return page + "</body></html>\n";
}

// Only the loop over state is timed; it includes freeing each result, as the vector dies within
// the iteration. The link count comes from the last iteration and shows whether a change in speed
// came with a change in what was found.
void run(benchmark::State& state, const Text& page) {
    // The base for relative links, and the same address as the article's canonical link, so that
    // page also names itself.
    const Text page_url = site + "/p/1/1000.html";
    std::size_t links = 0;
    for (auto _ : state) {
        const std::vector<PageLink> found = page_links(page, page_url, "127.0.0.1");
        links = found.size();
        // Keeps the compiler from dropping the work because its result is barely used.
        benchmark::DoNotOptimize(found.data());
    }
    state.counters["links"] = static_cast<double>(links);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * page.size()));
}

void ArticleUtf8(benchmark::State& state) {
    // The library may call this function several times with growing iteration counts; being
    // static, the page is built once.
    static const Text page = article_utf8();
    run(state, page);
}
void ArticleGbk(benchmark::State& state) {
    // The whole page is converted, its charset declaration still reading utf-8. Chinese characters
    // shrink from three bytes to two, so compare this with the UTF-8 case by time per page, not by
    // bytes per second.
    static const Text page = utf8_to_gbk(article_utf8());
    run(state, page);
}
void LinkList10000(benchmark::State& state) {
    static const Text page = link_list(10000);
    run(state, page);
}

} // namespace

BENCHMARK(ArticleUtf8);
BENCHMARK(ArticleGbk);
BENCHMARK(LinkList10000)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
