#pragma once
// A run's pages as the crawl leaves them in data.mdb, each kind the webmaster files tell apart:
// answered 404 and 410, a 200 page too short to be one (疑似软404), a redirect to a 404 page,
// noindex, canonical elsewhere, and indexable pages with a Last-Modified date, without one, with
// one that does not read, with & and ' in the URL and with a Chinese path; then diagnosed.
#include <gtest/gtest.h>

#include "common/text/charset.h"
#include "crawler/crawl/run_diagnosis.h"
#include "crawler/store/url_store.h"

namespace site_pages {

inline const Text site = "http://a.cn";

struct Page {
    Text path;
    sitecrawler::PageFacts facts;
};

// An indexable page: its own text (hash and simhash far from the others') and title.
inline sitecrawler::PageFacts indexable(std::uint64_t simhash, const Text& title,
                                        const Text& last_modified = {}) {
    sitecrawler::PageFacts facts;
    facts.status = 200;
    facts.final_url = site + "/";
    facts.text_chars = 300;
    facts.words = 300;
    facts.text_hash = simhash + 1;
    facts.simhash = simhash;
    facts.title = title;
    facts.last_modified = last_modified;
    return facts;
}

inline sitecrawler::PageFacts answered(long status) {
    sitecrawler::PageFacts facts;
    facts.status = status;
    facts.text_chars = status == 200 ? 5 : 30;
    return facts;
}

inline std::vector<Page> pages() {
    using sitecrawler::PageFacts;
    std::vector<Page> all = {
        {"/", indexable(0, "首页")},
        {"/gone.html", answered(404)},
        {"/removed.html", answered(410)},
        {"/soft.html", answered(200)},
        {"/moved.html", answered(404)},
        {"/noindex.html", indexable(0x5555555555555555, "不收录")},
        {"/copy.html", indexable(0x3333333333333333, "副本")},
        {"/a.html", indexable(~0ULL, "甲", "Wed, 21 Oct 2026 07:28:00 GMT")},
        {"/b.html", indexable(0x00000000FFFFFFFF, "乙", "yesterday")},
        {"/q?x=1&y='2'", indexable(0xFFFFFFFF00000000, "丙")},
        {utf8_to_gbk("/中文.html"), indexable(0x0F0F0F0F0F0F0F0F, "丁")},
    };
    all[4].facts.hops = {{301, site + "/gone.html"}};
    all[5].facts.noindex_meta = true;
    all[6].facts.canonical = site + "/a.html";
    all[9].facts.canonical = "http://A.CN/q?x=1&y='2'"; // itself, written another way
    return all;
}

// Stores the pages (after any rows the table has) and diagnoses them as the crawl's end does.
inline void store_pages(sitecrawler::UrlStore& store) {
    for (Page& page : pages()) {
        page.facts.title = utf8_to_gbk(page.facts.title);
        store.queue().add_if_new(site + page.path, 1);
        ASSERT_TRUE(store.facts().record(site + page.path, page.facts)) << page.path;
    }
    ASSERT_TRUE(sitecrawler::diagnose_run(store, sitecrawler::DiagnosisSettings{}));
}

// What the files of these pages hold.
inline const std::string dead_links_txt = "http://a.cn/gone.html\nhttp://a.cn/removed.html\n";
inline const std::string dead_links_soft_txt =
    "http://a.cn/gone.html\nhttp://a.cn/removed.html\nhttp://a.cn/soft.html\n";
inline const std::string urlset_head = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                       "<urlset xmlns=\"http://www.sitemaps.org/schemas/"
                                       "sitemap/0.9\">\n";
inline const std::string sitemap_xml =
    urlset_head + "<url><loc>http://a.cn/</loc></url>\n"
                  "<url><loc>http://a.cn/a.html</loc><lastmod>2026-10-21T07:28:00+00:00</lastmod>"
                  "</url>\n"
                  "<url><loc>http://a.cn/b.html</loc></url>\n"
                  "<url><loc>http://a.cn/q?x=1&amp;y=&apos;2&apos;</loc></url>\n"
                  "<url><loc>http://a.cn/中文.html</loc></url>\n"
                  "</urlset>\n";

} // namespace site_pages
