#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

#include "common/text/charset.h"
#include "crawler/app/console_view.h"
#include "crawler/app/headless_options.h"
#include "crawler/app/headless_settings.h"
#include "tests/headless/parse_options.h"
#include "tests/support/program_folder.h"

using namespace sitecrawler;

namespace {
TEST(HeadlessOptions, ReadsFlagsValuesAndTheUrl) {
    HeadlessOptions options;
    std::string error;
    ASSERT_TRUE(parse({"--headless", "--index", "--min-words", "300", "--export=out.xls",
                       "--urls-out", "urls.txt", "--with-source", "--progress", "http://中文.com/"},
                      options, error))
        << error;
    EXPECT_EQ(options.checks,
              (std::vector<OptionBox>{OptionBox::check_index, OptionBox::show_progress}));
    EXPECT_EQ(options.min_words, "300");
    EXPECT_EQ(options.export_file, "out.xls");
    EXPECT_EQ(options.urls_out, "urls.txt");
    EXPECT_TRUE(options.with_source);
    EXPECT_EQ(options.url, utf8_to_gbk("http://中文.com/"));
    EXPECT_FALSE(options.crawl_only);
    EXPECT_FALSE(options.resume);
    EXPECT_EQ(options.connections, std::nullopt);

    HeadlessOptions crawl;
    ASSERT_TRUE(parse(
        {"--resume", "--connections=10", "--max-pages", "0", "--robots", "--sitemaps", "a.com"},
        crawl, error))
        << error;
    EXPECT_TRUE(crawl.resume);
    EXPECT_EQ(crawl.connections, 10);
    EXPECT_EQ(crawl.max_pages, 0);
    EXPECT_TRUE(crawl.robots);
    EXPECT_TRUE(crawl.sitemaps);
}

TEST(HeadlessOptions, RefusesWhatItDoesNotKnow) {
    for (const std::vector<std::string>& args : {std::vector<std::string>{"--nope"},
                                                 {"--min-words"},
                                                 {"--min-words", "-1"},
                                                 {"--min-words", "ten"},
                                                 {"--export"},
                                                 {"--urls-out="},
                                                 {"--with-source", "a.com"},
                                                 {"--connections", "0"},
                                                 {"--connections", "33"},
                                                 {"--connections"},
                                                 {"--max-pages", "1000000"},
                                                 {"a.com", "b.com"}}) {
        HeadlessOptions options;
        std::string error;
        EXPECT_FALSE(parse(args, options, error)) << args.front();
        EXPECT_FALSE(error.empty());
    }
}

class HeadlessSettings : public testing::Test {
protected:
    ProgramFolder folder;

    HeadlessValues load(const std::string& ini_text) {
        std::ofstream(folder.dir() / "set.ini", std::ios::binary) << ini_text;
        return load_control_values(folder.dir() / "set.ini");
    }
};

TEST_F(HeadlessSettings, StartFromSetIniAsTheWindowSavesIt) {
    const HeadlessValues values =
        load("[选择框]\n选择框_查页面状态=真\n选择框_判断原创度=假\n选择框_开启进度显示=真\n"
             "[编辑框]\n编辑框_文章字数至少=200\n编辑框_待采集URL=example.com\n");
    EXPECT_EQ(values.options,
              (RunOptions{.check_status = true, .show_progress = true, .min_words = 200}));
    EXPECT_EQ(values.start_url, "example.com");
}

TEST_F(HeadlessSettings, CollectFlagsActAsClicks) {
    HeadlessValues values = load("[选择框]\n选择框_采集未收录文章=真\n");
    HeadlessOptions options;
    options.checks = {OptionBox::collect_all};
    options.min_words = "50";
    options.url = "other.test";
    apply_options(values, options);
    EXPECT_EQ(values.options,
              (RunOptions{.check_index = true, .collect_all = true, .min_words = 50}));
    EXPECT_EQ(values.start_url, "other.test");
}

// Every box saved as checked; the flags of a case then leave `after`.
TEST_F(HeadlessSettings, NoFlagsUncheckSavedBoxesAndFreshIgnoresThem) {
    struct Case {
        std::vector<std::string> args;
        RunOptions after;
    };
    const RunOptions all{.check_index = true,
                         .check_status = true,
                         .collect_unindexed = true,
                         .check_originality = true,
                         .show_progress = true,
                         .min_words = 80};
    for (const Case& c : {
             Case{{"--no-status", "--no-originality"},
                  {.check_index = true,
                  .collect_unindexed = true,
                  .show_progress = true,
                  .min_words = 80}},
             Case{{"--no-index"},
                  {.check_status = true,
                  .check_originality = true,
                  .show_progress = true,
                  .min_words = 80}},
             Case{{"--no-collect", "--no-progress"},
                  {.check_index = true,
                  .check_status = true,
                  .check_originality = true,
                  .min_words = 80}},
             Case{{"--no-status", "--status"}, // a --no- flag wins
                  {.check_index = true,
                  .collect_unindexed = true,
                  .check_originality = true,
                  .show_progress = true,
                  .min_words = 80}},
             Case{{"--fresh"}, {.min_words = 80}},
             Case{{"--fresh", "--status"}, {.check_status = true, .min_words = 80}},
         }) {
        HeadlessValues values = load(
            "[选择框]\n选择框_查页面收录=真\n选择框_查页面状态=真\n选择框_采集未收录文章=真\n"
            "选择框_判断原创度=真\n选择框_开启进度显示=真\n[编辑框]\n编辑框_文章字数至少=80\n");
        ASSERT_EQ(values.options, all);
        HeadlessOptions options;
        std::string error;
        ASSERT_TRUE(parse(c.args, options, error)) << error;
        apply_options(values, options);
        EXPECT_EQ(values.options, c.after) << c.args.front();
    }
}

// The rule of a click, as the window and the headless runner both apply it.
TEST(BoxClick, ACheckedCollectBoxUnchecksTheOtherAndChecksTheIndexBox) {
    struct Case {
        OptionBox clicked;
        RunOptions before, after;
    };
    for (const Case& c : {
             Case{OptionBox::collect_all,
                  {.collect_unindexed = true, .collect_all = true},
                  {.check_index = true, .collect_all = true}},
             Case{OptionBox::collect_unindexed,
                  {.collect_unindexed = true, .collect_all = true},
                  {.check_index = true, .collect_unindexed = true}},
             Case{OptionBox::collect_all, {.collect_unindexed = true}, {.collect_unindexed = true}},
             Case{OptionBox::check_status,
                  {.check_status = true, .collect_all = true},
                  {.check_status = true, .collect_all = true}},
         }) {
        RunOptions options = c.before;
        apply_box_click(options, c.clicked);
        EXPECT_EQ(options, c.after) << static_cast<int>(c.clicked);
    }
}

std::string contents(std::FILE* file) {
    std::fflush(file);
    std::rewind(file);
    std::string text;
    for (int c; (c = std::fgetc(file)) != EOF;)
        text += static_cast<char>(c);
    return text;
}

TEST(ConsoleView, PrintsCaptionsLogLinesMessagesAndTheListAsUtf8) {
    std::FILE* log = std::tmpfile();
    std::FILE* list = std::tmpfile();
    ASSERT_TRUE(log && list);
    {
        ConsoleView view(log, list);
        view.show_phase(RunPhase::crawling);
        view.report(run_event::CrawlingPage{"http://a/"});
        view.report(run_event::LinksFound{{"http://a/b", "http://a/c"}});
        view.report(run_event::CrawlEnded{}); // the emptied labels print nothing
        view.report(run_event::UserNotice{Notice::verification_page});
        view.report(run_event::OpenAddress{"http://a/verify"});
        view.show_phase(RunPhase::stopping);
        view.report(run_event::RowAnalysed{1, 1, "100%"});
        view.report(run_event::RunEnded{});
        view.report(
            run_event::ResultList{{"序号"_gbk, "链接"_gbk}, {50, 420}, {{"1", "http://a/\tx"}}});
        EXPECT_EQ(view.list_rows(), (std::vector<TextList>{{"1", "http://a/\tx"}}));
        view.report(run_event::UnwrittenArticles{{"/p/甲.txt"}});
        EXPECT_TRUE(view.articles_unwritten());
    }
    EXPECT_EQ(contents(log),
              "停止采集\n正在采集：http://a/\nhttp://a/b\nhttp://a/c\n正在执行url分析..\n"
              "友情提示: 百度可能已经出验证码了，请打开IE浏览器，随便输入关键词，输入验证码，"
              "解决临时屏蔽问题。\n软件会自动打开IE浏览器，请输入验证码！！\n"
              "http://a/verify\n正在停止采集...\n"
              "正在对采集到的url进行分析收录、快照、采集文章、原创度等，需要耐心等待一下\n"
              "正在对采集到的url进行分析收录、快照、采集文章、原创度等，需要耐心等待一下。"
              "分析进度：100%\n无法写入文件：/p/甲.txt\n");
    EXPECT_EQ(contents(list), "序号\t链接\n1\thttp://a/ x\n");
    std::fclose(log);
    std::fclose(list);
}
} // namespace
