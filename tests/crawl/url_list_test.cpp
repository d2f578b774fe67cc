// The URL list file of a list run: its encodings, the lines skipped and the lines refused.
#include <gtest/gtest.h>

#include "common/text/charset.h"
#include "crawler/crawl/url_list.h"
#include "tests/support/files.h"
#include "tests/support/temp_folder.h"

using namespace sitecrawler;

namespace {
using Kind = UrlListProblem::Kind;

struct Case {
    const char* name;
    std::string bytes;
    TextList urls;
    std::vector<std::pair<Kind, int>> problems; // kind and line
};

TEST(UrlList, ReadsEachUrlOnceAndNamesEveryOtherLine) {
    const Text news = "http://a.localhost/新闻.html"_gbk;
    const std::vector<Case> cases = {
        {"comments, blanks and white space",
         "# checked weekly\n\n  http://a.localhost/x  \r\n\t\nhttps://B.localhost\n",
         {"http://a.localhost/x", "https://b.localhost/"},
         {}},
        {"utf-8 with a bom", "\xEF\xBB\xBFhttp://a.localhost/新闻.html\n", {news}, {}},
        {"gbk", "http://a.localhost/" + utf8_to_gbk("新闻") + ".html", {news}, {}},
        {"no url",
         "ftp://a.localhost/f\nwww.a.localhost\nhttp://\nhttp://a.localhost/\n",
         {"http://a.localhost/"},
         {{Kind::not_web_url, 1}, {Kind::not_web_url, 2}, {Kind::not_web_url, 3}}},
        {"repeats however written",
         "http://a.localhost\nHTTP://A.localhost:80/\nhttp://a.localhost/\nhttp://a.localhost/b\n",
         {"http://a.localhost/", "http://a.localhost/b"},
         {{Kind::duplicate, 2}, {Kind::duplicate, 3}}},
        {"nothing", "", {}, {}},
    };
    for (const Case& test : cases) {
        const UrlList list = parse_url_list(test.bytes);
        EXPECT_EQ(list.urls, test.urls) << test.name;
        std::vector<std::pair<Kind, int>> problems;
        for (const UrlListProblem& problem : list.problems)
            problems.emplace_back(problem.kind, problem.line);
        EXPECT_EQ(problems, test.problems) << test.name;
    }
}

TEST(UrlList, AProblemKeepsTheLineAsWrittenTrimmed) {
    const UrlList list =
        parse_url_list(utf8_to_gbk(" 新闻页 \nhttp://a.localhost/\n http://A.localhost"));
    ASSERT_EQ(list.problems.size(), 2u);
    EXPECT_EQ(list.problems[0].text, "新闻页"_gbk);
    EXPECT_EQ(list.problems[1].text, "http://A.localhost");
}

TEST(UrlList, AFileThatCannotBeReadIsNoList) {
    TempFolder folder;
    EXPECT_FALSE(read_url_list(folder.path() / "missing.txt"));
    EXPECT_FALSE(read_url_list(folder.path())); // a folder
    write_whole_file(folder.path() / "list.txt", "http://a.localhost/\n");
    const std::optional<UrlList> list = read_url_list(folder.path() / "list.txt");
    ASSERT_TRUE(list);
    EXPECT_EQ(list->urls, TextList{"http://a.localhost/"});
}
} // namespace
