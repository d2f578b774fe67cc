// The dead-link file and the sitemap of a run's stored pages: which URLs each takes, the files'
// exact contents, their split into numbered files with the sitemap index, XML of the sitemap's
// shape, and a run with none of them.
#include <gtest/gtest.h>

#include "common/platform/file_names.h"
#include "crawler/site_files/dead_links.h"
#include "crawler/site_files/sitemap_file.h"
#include "tests/site_files/site_pages.h"
#include "tests/site_files/sitemap_shape.h"
#include "tests/support/files.h"
#include "tests/support/program_folder.h"

using namespace sitecrawler;

namespace fs = std::filesystem;

namespace {
class SiteFiles : public testing::Test {
protected:
    void SetUp() override { site_pages::store_pages(store); }

    fs::path file(const char* name) const { return folder.dir() / name; }

    ProgramFolder folder;
    UrlStore store{folder.database()};
};

TEST_F(SiteFiles, DeadLinksAreThe404And410UrlsAndOnRequestTheSoft404Ones) {
    const SiteFileOutcome plain = write_dead_links(store, file("d.txt"), false);
    EXPECT_TRUE(plain.written.ok);
    EXPECT_EQ(plain.pages, 11u);
    EXPECT_EQ(plain.urls, 2u);
    EXPECT_EQ(plain.files, std::vector<fs::path>{file("d.txt")});
    EXPECT_EQ(read_whole_file(file("d.txt")), site_pages::dead_links_txt);

    EXPECT_EQ(write_dead_links(store, file("soft.txt"), true).urls, 3u);
    EXPECT_EQ(read_whole_file(file("soft.txt")), site_pages::dead_links_soft_txt);

    ASSERT_TRUE(write_dead_links(store, file("d.xml"), true).written.ok);
    const std::string xml = read_whole_file(file("d.xml"));
    EXPECT_EQ(xml, site_pages::urlset_head + "<url><loc>http://a.cn/gone.html</loc></url>\n"
                                             "<url><loc>http://a.cn/removed.html</loc></url>\n"
                                             "<url><loc>http://a.cn/soft.html</loc></url>\n"
                                             "</urlset>\n");
    EXPECT_EQ(sitemap_shape::urlset(xml).value_or(std::vector<sitemap_shape::Entry>{}).size(), 3u);
}

TEST_F(SiteFiles, TheSitemapHoldsTheIndexableCanonicalUrlsWithTheirDates) {
    const SiteFileOutcome outcome = write_sitemap(store, file("s.xml"), {});
    EXPECT_TRUE(outcome.written.ok);
    EXPECT_EQ(outcome.urls, 5u);
    EXPECT_EQ(outcome.files, std::vector<fs::path>{file("s.xml")});
    const std::string xml = read_whole_file(file("s.xml"));
    EXPECT_EQ(xml, site_pages::sitemap_xml);
    // Read back, the URLs are as stored: the escaping is undone, the Chinese path is UTF-8.
    const std::vector<sitemap_shape::Entry> expected = {
        {"http://a.cn/", ""},
        {"http://a.cn/a.html", "2026-10-21T07:28:00+00:00"},
        {"http://a.cn/b.html", ""},
        {"http://a.cn/q?x=1&y='2'", ""},
        {"http://a.cn/中文.html", ""}};
    EXPECT_EQ(sitemap_shape::urlset(xml), expected);
    // The check itself refuses what is not of that shape.
    const std::string open = site_pages::urlset_head;
    for (const std::string& wrong :
         {open + "<url><lastmod>2026-01-01</lastmod></url></urlset>",
          open + "<url><loc>http://a.cn/</loc><priority>1</priority></url></urlset>",
          open + "<url><loc>http://a.cn/?a&b</loc></url></urlset>", open + "<url>",
          std::string("<urlset><url><loc>http://a.cn/</loc></url></urlset>")})
        EXPECT_FALSE(sitemap_shape::urlset(wrong)) << wrong;
}

// Two URLs a file: the dead links go on in d-2.txt; the sitemap's go into s-1.xml... and s.xml
// is their index, at the base given or else the site's root.
TEST_F(SiteFiles, PastTheLimitsTheFilesAreNumberedAndTheSitemapIndexed) {
    const UrlFileLimits two{2, 1 << 20};
    EXPECT_EQ(write_dead_links(store, file("d.txt"), true, two).files,
              (std::vector<fs::path>{file("d.txt"), file("d-2.txt")}));
    EXPECT_EQ(read_whole_file(file("d.txt")) + read_whole_file(file("d-2.txt")),
              site_pages::dead_links_soft_txt);
    EXPECT_EQ(read_whole_file(file("d-2.txt")), "http://a.cn/soft.html\n");

    const SiteFileOutcome sitemap = write_sitemap(store, file("s.xml"), {}, two);
    EXPECT_EQ(sitemap.files, (std::vector<fs::path>{file("s-1.xml"), file("s-2.xml"),
                                                    file("s-3.xml"), file("s.xml")}));
    std::vector<sitemap_shape::Entry> all;
    for (const char* part : {"s-1.xml", "s-2.xml", "s-3.xml"}) {
        const auto entries = sitemap_shape::urlset(read_whole_file(file(part)));
        ASSERT_TRUE(entries) << part;
        EXPECT_LE(entries->size(), 2u);
        all.insert(all.end(), entries->begin(), entries->end());
    }
    EXPECT_EQ(all, *sitemap_shape::urlset(site_pages::sitemap_xml));
    const std::string index = read_whole_file(file("s.xml"));
    EXPECT_EQ(index, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                     "<sitemapindex xmlns=\"http://www.sitemaps.org/schemas/sitemap/0.9\">\n"
                     "<sitemap><loc>http://a.cn/s-1.xml</loc></sitemap>\n"
                     "<sitemap><loc>http://a.cn/s-2.xml</loc></sitemap>\n"
                     "<sitemap><loc>http://a.cn/s-3.xml</loc></sitemap>\n"
                     "</sitemapindex>\n");
    EXPECT_TRUE(sitemap_shape::index(index));

    write_sitemap(store, file("站点 地图.xml"), "https://cdn.a.cn/maps", two);
    EXPECT_EQ(sitemap_shape::index(read_whole_file(file("站点 地图.xml"))).value().front().loc,
              "https://cdn.a.cn/maps/%E7%AB%99%E7%82%B9%20%E5%9C%B0%E5%9B%BE-1.xml");
}

// By bytes: a file exactly at the limit holds its URLs, one byte less moves the last one on.
TEST_F(SiteFiles, TheByteLimitIsExact) {
    const std::size_t both = site_pages::dead_links_txt.size();
    EXPECT_EQ(write_dead_links(store, file("at.txt"), false, {10, both}).files.size(), 1u);
    EXPECT_EQ(write_dead_links(store, file("under.txt"), false, {10, both - 1}).files,
              (std::vector<fs::path>{file("under.txt"), file("under-2.txt")}));
    EXPECT_EQ(read_whole_file(file("under-2.txt")), "http://a.cn/removed.html\n");
}

// No file is written when no URL qualifies, and an older file of that name stays as it was; a
// crawl that recorded no page facts is told apart.
TEST(SiteFilesOfNone, NoUrlsWriteNoFile) {
    ProgramFolder folder;
    UrlStore store(folder.database());
    store.queue().add_if_new("http://a.cn/", 1);
    ASSERT_TRUE(store.facts().record("http://a.cn/", site_pages::indexable(0, "首页")));
    const fs::path dead = folder.dir() / "d.txt";
    write_whole_file(dead, "older\n");
    const SiteFileOutcome none = write_dead_links(store, dead, true);
    EXPECT_TRUE(none.written.ok);
    EXPECT_EQ(none.pages, 1u);
    EXPECT_TRUE(none.files.empty());
    EXPECT_EQ(read_whole_file(dead), "older\n");
    // Not yet diagnosed: no page is known to be indexable.
    EXPECT_TRUE(write_sitemap(store, folder.dir() / "s.xml", {}).files.empty());

    ASSERT_TRUE(store.queue().clear());
    const SiteFileOutcome no_facts = write_sitemap(store, folder.dir() / "s.xml", {});
    EXPECT_TRUE(no_facts.written.ok);
    EXPECT_EQ(no_facts.pages, 0u);
    EXPECT_TRUE(no_facts.files.empty());
    EXPECT_FALSE(fs::exists(folder.dir() / "s.xml"));
}

// A file that cannot be written (a folder stands at its name) fails with the export's message.
TEST_F(SiteFiles, AFileThatCannotBeWrittenFails) {
    fs::create_directory(file("d-2.txt"));
    const SiteFileOutcome outcome = write_dead_links(store, file("d.txt"), false, {1, 1 << 20});
    EXPECT_FALSE(outcome.written.ok);
    EXPECT_EQ(outcome.files, std::vector<fs::path>{file("d.txt")});
    EXPECT_NE(outcome.written.message.find(gbk_from_path(file("d-2.txt"))), Text::npos);
}
} // namespace
