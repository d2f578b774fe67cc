// --dead-links and --sitemap-out: the files for the engines' webmaster tools, written at the end
// of a headless run from the pages the crawl diagnosed.
#include <gtest/gtest.h>

#include <fstream>

#include "tests/headless/parse_options.h"
#include "tests/servers/program_run.h"
#include "tests/servers/test_server.h"
#include "tests/site_files/sitemap_shape.h"
#include "tests/support/files.h"
#include "tests/support/program_folder.h"

using namespace sitecrawler;

namespace fs = std::filesystem;

// The extension is matched without regard to case, as "d.TXT" shows, and the names are stored as
// typed.
TEST(HeadlessSiteFileOptions, TheFilesAreReadByTheirExtension) {
    HeadlessOptions options;
    std::string error;
    ASSERT_TRUE(parse({"--dead-links", "d.TXT", "--dead-links-soft", "--sitemap-out=s.xml",
                       "--sitemap-base", "https://a.cn/maps/", "a.test"},
                      options, error))
        << error;
    EXPECT_EQ(options.dead_links_file, "d.TXT");
    EXPECT_TRUE(options.dead_links_soft);
    EXPECT_EQ(options.sitemap_file, "s.xml");
    EXPECT_EQ(options.sitemap_base, "https://a.cn/maps/");
    // A wrong extension and a missing name get the same message. --dead-links-soft and
    // --sitemap-base each need the option they refine, and "a.cn" fails as a base because it has
    // no scheme.
    const std::pair<std::vector<std::string>, std::string> refused[] = {
        {{"--dead-links", "d.csv"}, "--dead-links wants a .txt or .xml file"},
        {{"--dead-links"}, "--dead-links wants a .txt or .xml file"},
        {{"--sitemap-out", "s.txt"}, "--sitemap-out wants a .xml file"},
        {{"--dead-links-soft", "a.test"}, "--dead-links-soft wants --dead-links"},
        {{"--sitemap-base", "https://a.cn/", "a.test"}, "--sitemap-base wants --sitemap-out"},
        {{"--sitemap-out", "s.xml", "--sitemap-base", "a.cn"},
         "--sitemap-base wants an http or https address"},
    };
    for (const auto& [args, message] : refused) {
        HeadlessOptions ignored;
        EXPECT_FALSE(parse(args, ignored, error)) << args.front();
        EXPECT_EQ(error, message);
    }
}

namespace {
// Serves a small site whose home page links to ten addresses, each a different reason to be in or
// out of the two files, and runs a copy of the program against it. The handlers are registered
// before the server starts, so no request can meet a half-built site.
class HeadlessSiteFiles : public testing::Test {
protected:
    HeadlessSiteFiles() {
        page("/", "首页", R"(<a href="/gone.html">1</a> <a href="/removed.html">2</a>
             <a href="/soft.html">3</a> <a href="/moved.html">4</a> <a href="/noindex.html">5</a>
             <a href="/copy.html">6</a> <a href="/a.html">7</a> <a href="/b.html">8</a>
             <a href="/c.html">9</a> <a href="/q?x=1&amp;y=2">10</a>
             <p>本站首页列出全部栏目与最新文章，欢迎读者浏览各个频道的内容。</p>)");
        // 404 and 410 are the two statuses that count as a dead link without --dead-links-soft.
        answer("/gone.html", 404, "<p>没有这个页面，请返回首页继续浏览本站的其他内容。</p>");
        answer("/removed.html", 410, "<p>这个页面已经永久移除，请返回首页浏览其他文章。</p>");
        // Answered with success but with almost no text: left out of the sitemap, and a dead link
        // only when --dead-links-soft is given.
        page("/soft.html", "没了", "<p>没了</p>");
        // Leads to a dead page but is not listed itself; only its target is. The address is built
        // when the request comes, by which time the server is running.
        server.http().Get("/moved.html", [this](const httplib::Request&, httplib::Response& res) {
            res.set_redirect(server.url("/gone.html"), 301);
        });
        // noindex keeps this page out of the sitemap, and the canonical link to /a.html does the
        // same for the copy below.
        page("/noindex.html", "内部", R"(<meta name="robots" content="noindex">
             <p>内部资料页面，只给站内读者查看，不希望出现在搜索结果中。</p>)");
        page("/copy.html", "副本", R"(<link rel="canonical" href="/a.html">
             <p>这是甲文章的打印版本，内容与原文相同，规范链接指向原文。</p>)");
        // A valid HTTP date becomes the lastmod of the entry. The "yesterday" of /b.html is not
        // one, so that page is listed without a lastmod, just like /c.html, which sends no header.
        page("/a.html", "甲", "<p>甲文章讲述春天的花园里种满了郁金香和玫瑰。</p>",
             "Wed, 21 Oct 2026 07:28:00 GMT");
        page("/b.html", "乙", "<p>乙文章记录一次从北京到上海的高铁旅行见闻。</p>", "yesterday");
        page("/c.html", "丙", "<p>丙文章介绍如何用铸铁锅慢炖一锅红烧牛肉。</p>");
        // Registered by path alone; the home page links to it with a query, and the sitemap must
        // keep that query.
        page("/q", "丁", "<p>丁页面是按参数筛选出来的商品列表，共有十二件。</p>");
        server.start();
        fs::copy_file(SITECRAWLER_PROGRAM, program);
        std::ofstream(folder.dir() / "set.ini", std::ios::binary)
            << "[settings]\nlink_retry_wait_ms=0-0\n";
    }

    // The handler runs long after this call has returned, so it captures html and last_modified by
    // value.
    void page(const std::string& path, const std::string& title, const std::string& body,
              const std::string& last_modified = "") {
        const std::string html =
            "<html><head><title>" + title + "</title></head><body>" + body + "</body></html>";
        server.http().Get(path,
                          [html, last_modified](const httplib::Request&, httplib::Response& res) {
                              if (!last_modified.empty())
                                  res.set_header("Last-Modified", last_modified);
                              res.set_content(html, "text/html; charset=utf-8");
                          });
    }
    void answer(const std::string& path, int status, const std::string& body) {
        server.http().Get(path, [status, body](const httplib::Request&, httplib::Response& res) {
            res.status = status;
            res.set_content(body, "text/html; charset=utf-8");
        });
    }

    // bounded: a run here takes well under a second
    ProgramOutcome run(const std::vector<std::string>& args) {
        return run_program(program, args, folder.dir(), 30);
    }
    fs::path file(const char* name) const { return folder.dir() / name; }

    // Must stay above program, which is initialised from folder.dir(): members are initialised in
    // the order of their declaration.
    ProgramFolder folder;
    TestServer server;
    fs::path program = folder.dir() / "sitecrawler";
};

TEST_F(HeadlessSiteFiles, BothFilesAreWrittenAtTheEndOfTheRun) {
    const ProgramOutcome outcome =
        run({"--headless", "--fresh", "--dead-links", file("d.txt").string(), "--sitemap-out",
             file("s.xml").string(), server.url("/")});
    ASSERT_EQ(outcome.status, 0) << outcome.err;
    // One URL a line, in the order the home page links to them.
    EXPECT_EQ(read_whole_file(file("d.txt")),
              server.url("/gone.html") + "\n" + server.url("/removed.html") + "\n");
    const std::string sitemap = read_whole_file(file("s.xml"));
    // Of the eleven addresses, the home page included, five remain. The ampersand of /q?x=1&y=2
    // must be written as &amp; to keep the XML well formed.
    EXPECT_EQ(sitemap, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                       "<urlset xmlns=\"http://www.sitemaps.org/schemas/sitemap/0.9\">\n"
                       "<url><loc>" +
                           server.url("/") +
                           "</loc></url>\n"
                           "<url><loc>" +
                           server.url("/a.html") +
                           "</loc><lastmod>2026-10-21T07:28:00+00:00</lastmod></url>\n"
                           "<url><loc>" +
                           server.url("/b.html") + "</loc></url>\n" + "<url><loc>" +
                           server.url("/c.html") + "</loc></url>\n" + "<url><loc>" +
                           server.url("/q?x=1&amp;y=2") + "</loc></url>\n" + "</urlset>\n");
    // If the text cannot be read as a urlset, value_or gives an empty list, so the check fails
    // with size 0 instead of reading an empty optional.
    EXPECT_EQ(sitemap_shape::urlset(sitemap).value_or(std::vector<sitemap_shape::Entry>{}).size(),
              5u);
    EXPECT_EQ(occurrences(outcome.err,
                          "sitecrawler: 导出完成：2个死链，写入 " + file("d.txt").string() + "\n"),
              1u)
        << outcome.err;
    EXPECT_EQ(occurrences(outcome.err,
                          "sitecrawler: 导出完成：5个网址，写入 " + file("s.xml").string() + "\n"),
              1u)
        << outcome.err;

    // The .xml name selects the other format, and the soft flag adds /soft.html to the same two
    // dead links.
    const ProgramOutcome soft = run({"--headless", "--fresh", "--dead-links",
                                     file("d.xml").string(), "--dead-links-soft", server.url("/")});
    ASSERT_EQ(soft.status, 0) << soft.err;
    const auto dead = sitemap_shape::urlset(read_whole_file(file("d.xml")));
    EXPECT_EQ(dead, (std::vector<sitemap_shape::Entry>{{server.url("/gone.html"), ""},
                                                       {server.url("/removed.html"), ""},
                                                       {server.url("/soft.html"), ""}}));
}

// A site without a dead link: said, and no file written.
TEST_F(HeadlessSiteFiles, NoDeadLinkIsSaidAndNoFileWritten) {
    // /a.html has no links, so the crawl ends after this one page, which answers normally.
    const ProgramOutcome outcome = run(
        {"--headless", "--fresh", "--dead-links", file("d.txt").string(), server.url("/a.html")});
    ASSERT_EQ(outcome.status, 0) << outcome.err;
    EXPECT_FALSE(fs::exists(file("d.txt")));
    EXPECT_EQ(occurrences(outcome.err, "sitecrawler: 没有死链（状态码404或410的网址），未写入 " +
                                           file("d.txt").string() + "\n"),
              1u)
        << outcome.err;
}

// A file whose folder is missing is refused before the run, as every output file is.
TEST_F(HeadlessSiteFiles, AFileThatCannotBeWrittenIsRefusedBeforeTheRun) {
    // The folder "none" is never made. Both options take a .xml name, so the refusal comes from
    // the path and not from the extension.
    for (const char* option : {"--dead-links", "--sitemap-out"}) {
        const ProgramOutcome outcome =
            run({"--headless", "--fresh", option, file("none/f.xml").string(), server.url("/")});
        EXPECT_EQ(outcome.status, 2) << outcome.err;
        // Shows that the refusal came before the crawl: the server, shared by both passes, has
        // seen no request.
        EXPECT_TRUE(server.requests().empty()) << option;
    }
}
} // namespace
