// The split of a URL list into files: each file at most the limits, an entry exactly at a limit
// kept, one past it moved on; XML text escaped as XML requires.
#include <gtest/gtest.h>

#include "crawler/site_files/dead_links.h"
#include "crawler/site_files/file_parts.h"
#include "crawler/site_files/sitemap_xml.h"

using namespace sitecrawler;

TEST(FileParts, AFileNeverExceedsEitherLimit) {
    const std::vector<std::string> entries = {"aaa\n", "bbb\n", "cc\n", "d\n", "eeeeeeeeeeeee\n"};
    struct Case {
        UrlFileLimits limits;
        std::vector<std::string> files;
    };
    const Case cases[] = {
        {{10, 1000}, {"<H>aaa\nbbb\ncc\nd\neeeeeeeeeeeee\n</T>"}},
        {{2, 1000}, {"<H>aaa\nbbb\n</T>", "<H>cc\nd\n</T>", "<H>eeeeeeeeeeeee\n</T>"}},
        // 7 bytes of head and tail: "aaa\nbbb\n" makes 15 exactly, "cc\n" one more would be 18.
        {{10, 15}, {"<H>aaa\nbbb\n</T>", "<H>cc\nd\n</T>"}}, // the 14-byte entry fits no file
        {{10, 14}, {"<H>aaa\n</T>", "<H>bbb\ncc\n</T>", "<H>d\n</T>"}},
        {{1, 21},
         {"<H>aaa\n</T>", "<H>bbb\n</T>", "<H>cc\n</T>", "<H>d\n</T>", "<H>eeeeeeeeeeeee\n</T>"}},
    };
    for (const Case& c : cases) {
        const std::vector<std::string> files = split_into_files(entries, "<H>", "</T>", c.limits);
        EXPECT_EQ(files, c.files) << c.limits.urls << " " << c.limits.bytes;
        for (const std::string& file : files)
            EXPECT_LE(file.size(), c.limits.bytes);
    }
    EXPECT_TRUE(split_into_files({}, "<H>", "</T>", {10, 100}).empty());
}

TEST(FileParts, NumberedNamesStandBesideTheFile) {
    EXPECT_EQ(numbered_file("/d/死链.txt", 2), std::filesystem::path("/d/死链-2.txt"));
    EXPECT_EQ(numbered_file("s.XML", 12), std::filesystem::path("s-12.XML"));
}

// At the engine's own limit: 50,000 URLs in the first file, the next one in FILE-2.txt.
TEST(FileParts, DeadLinksSplitAtFiftyThousandUrls) {
    std::vector<std::string> urls;
    for (int i = 0; i < 50001; ++i)
        urls.push_back("http://a.cn/" + std::to_string(i));
    const auto files = dead_link_files("d.txt", urls);
    ASSERT_EQ(files.size(), 2u);
    EXPECT_EQ(files[0].first, "d.txt");
    EXPECT_EQ(std::count(files[0].second.begin(), files[0].second.end(), '\n'), 50000);
    EXPECT_EQ(files[1],
              (std::pair<std::filesystem::path, std::string>{"d-2.txt", "http://a.cn/50000\n"}));
}

TEST(SitemapXml, TextIsEscapedAsXmlRequires) {
    EXPECT_EQ(xml_escaped("http://a.cn/?a=1&b=<2>&c='3'&d=\"4\""),
              "http://a.cn/?a=1&amp;b=&lt;2&gt;&amp;c=&apos;3&apos;&amp;d=&quot;4&quot;");
    EXPECT_EQ(xml_escaped("http://a.cn/中文\x01\x7F"), "http://a.cn/中文%01%7F");
    EXPECT_EQ(url_entry("http://a.cn/?a&b", "2026-01-02T03:04:05+00:00"),
              "<url><loc>http://a.cn/?a&amp;b</loc><lastmod>2026-01-02T03:04:05+00:00</lastmod>"
              "</url>\n");
}
