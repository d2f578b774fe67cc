/*
 * Tests in one process how a headless command line becomes the settings of a run, and what the run
 * then prints. Argument lists go through parse into a HeadlessOptions; apply_options lays these
 * over the values load_control_values read from a set.ini, so saved boxes and flags meet in one
 * RunOptions. The click rule that links the collect boxes to the index box is also tried alone,
 * through apply_box_click. The last test hands a ConsoleView a fixed series of run events and
 * compares both streams it writes, once for each detail.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

#include "common/text/charset.h"
#include "crawler/app/console_view.h"
#include "crawler/app/headless.h"
#include "crawler/app/headless_options.h"
#include "crawler/app/headless_settings.h"
#include "tests/headless/parse_options.h"
#include "tests/support/program_folder.h"

using namespace sitecrawler;

namespace {
// Values are given in both spellings, after a space ("--min-words 300") and after "="
// ("--export=out.xls"). The second list goes into a new object, so nothing set by the first can
// satisfy its checks.
TEST(HeadlessOptions, ReadsFlagsValuesAndTheUrl) {
    HeadlessOptions options;
    std::string error;
    ASSERT_TRUE(parse({"--headless", "--index", "--min-words", "300", "--export=out.xls",
                       "--urls-out", "urls.txt", "--with-source", "--progress", "http://中文.com/"},
                      options, error))
        << error;
    // The comparison is ordered: box flags land in checks in the order given, while --min-words,
    // --with-source and the file options go to fields of their own.
    EXPECT_EQ(options.checks,
              (std::vector<OptionBox>{OptionBox::check_index, OptionBox::show_progress}));
    // The word count stays text here; it is a number only in RunOptions, after apply_options. The
    // connections and max_pages below are numbers already.
    EXPECT_EQ(options.min_words, "300");
    EXPECT_EQ(options.export_file, "out.xls");
    EXPECT_EQ(options.urls_out, "urls.txt");
    EXPECT_TRUE(options.with_source);
    // The argument is UTF-8 and the stored URL is GBK, so code that reads options.url must not
    // take it for UTF-8.
    EXPECT_EQ(options.url, utf8_to_gbk("http://中文.com/"));
    EXPECT_FALSE(options.crawl_only);
    EXPECT_FALSE(options.resume);
    // An empty optional means the flag was not given, which keeps "not given" apart from a number
    // the user chose.
    EXPECT_EQ(options.connections, std::nullopt);

    HeadlessOptions crawl;
    ASSERT_TRUE(parse(
        {"--resume", "--connections=10", "--max-pages", "0", "--robots", "--sitemaps", "a.com"},
        crawl, error))
        << error;
    EXPECT_TRUE(crawl.resume);
    EXPECT_EQ(crawl.connections, 10);
    // Zero is a value --max-pages takes, while --connections refuses it in the next test.
    EXPECT_EQ(crawl.max_pages, 0);
    EXPECT_TRUE(crawl.robots);
    EXPECT_TRUE(crawl.sitemaps);
}

// Each list breaks one rule: an unknown flag, a missing or empty value, a number out of range, a
// second URL. For --connections 0 and 33 are refused, where 10 was taken above. --with-source is
// refused here on its own, though it was taken above beside --export and --urls-out.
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
        // Both are new on each pass, so a message left by the list before cannot make the check
        // for a non-empty error pass.
        HeadlessOptions options;
        std::string error;
        EXPECT_FALSE(parse(args, options, error)) << args.front();
        EXPECT_FALSE(error.empty());
    }
}

// The console's options, the export's name and the end of the options: what each argument list
// sets, or the error it gets.
TEST(HeadlessOptions, ConsoleOptionsExportNamesAndTheEndOfTheOptions) {
    // A field a case leaves out keeps its default and is still compared, so a flag that sets more
    // than its case names fails the test.
    struct Case {
        std::vector<std::string> args;
        std::string error{}; // empty: taken
        bool quiet = false;
        bool verbose = false;
        bool version = false;
        std::string url{};
        std::vector<OptionBox> checks{};
    };
    const std::string wrong_export = "--export wants a .xls, .xlsx or .csv file";
    for (const Case& c : {
             // The first "--" ends the options and what follows is the URL: in {"--index", "--",
             // "--quiet"} the box is set, quiet stays false and the URL is "--quiet". A second
             // "--" is therefore a URL too. --verbose checks the progress box just as --progress
             // does. The extension of an export is matched without regard to case (r.XLSX), but
             // ".csv" with no name before it is refused.
             Case{.args = {"-V"}, .version = true},
             Case{.args = {"--version"}, .version = true},
             Case{.args = {"-q", "a.test"}, .quiet = true, .url = "a.test"},
             Case{.args = {"--quiet", "a.test"}, .quiet = true, .url = "a.test"},
             Case{.args = {"--verbose", "a.test"},
             .verbose = true,
             .url = "a.test",
             .checks = {OptionBox::show_progress}},
             Case{.args = {"--progress", "a.test"},
             .url = "a.test",
             .checks = {OptionBox::show_progress}},
             Case{.args = {"--", "-a.test"}, .url = "-a.test"},
             Case{.args = {"--index", "--", "--quiet"},
             .url = "--quiet",
             .checks = {OptionBox::check_index}},
             Case{.args = {"--", "--"}, .url = "--"},
             Case{.args = {"--export", "r.XLSX", "a.test"}, .url = "a.test"},
             Case{.args = {"--export=r.xls", "--", "a.test"}, .url = "a.test"},
             Case{.args = {"-q", "--verbose", "a.test"},
             .error = "--quiet and --verbose exclude each other"},
             Case{.args = {"--", "a.test", "b.test"}, .error = "more than one URL given"},
             Case{.args = {"a.test", "--", "-b"}, .error = "more than one URL given"},
             Case{.args = {"-x", "a.test"}, .error = "unknown option -x"},
             Case{.args = {"--export", "r.ods", "a.test"}, .error = wrong_export},
             Case{.args = {"--export", "result", "a.test"}, .error = wrong_export},
             Case{.args = {"--export=.csv", "a.test"}, .error = wrong_export},
         }) {
        HeadlessOptions options;
        std::string error;
        // parse must return true exactly when the case expects no error, and must then leave error
        // empty.
        EXPECT_EQ(parse(c.args, options, error), c.error.empty()) << c.args.front();
        EXPECT_EQ(error, c.error) << c.args.front();
        // What a refused parse leaves in options is not laid down, so nothing more is compared for
        // these cases.
        if (!c.error.empty())
            continue;
        EXPECT_EQ(options.quiet, c.quiet) << c.args.front();
        EXPECT_EQ(options.verbose, c.verbose) << c.args.front();
        EXPECT_EQ(options.version, c.version) << c.args.front();
        EXPECT_EQ(options.url, c.url) << c.args.front();
        EXPECT_EQ(options.checks, c.checks) << c.args.front();
    }
}

// -V needs no window, as --version; after "--" nothing is an option.
TEST(HeadlessOptions, WhatAsksForTheHeadlessRunner) {
    // The list is taken by value because argv needs writable char pointers. The program's name
    // goes in first: an insertion after the pointers were collected would move the strings and
    // leave the pointers dangling.
    const auto wants = [](std::vector<std::string> args) {
        args.insert(args.begin(), "sitecrawler");
        std::vector<char*> argv;
        for (std::string& arg : args)
            argv.push_back(arg.data());
        return wants_headless(static_cast<int>(argv.size()), argv.data());
    };
    EXPECT_TRUE(wants({"-V"}));
    EXPECT_TRUE(wants({"--headless", "--", "a.test"}));
    // Behind "--" the word is a URL, so it does not ask for the headless runner.
    EXPECT_FALSE(wants({"--", "--headless"}));
    EXPECT_FALSE(wants({"--screenshot", "s.png"}));
}

// Gives each test its own program folder, in which load writes the set.ini to be read.
class HeadlessSettings : public testing::Test {
protected:
    ProgramFolder folder;

    // The stream is a temporary that is closed at the end of its statement, so the whole text is
    // on disk before load_control_values opens the file. A second call replaces the text of the
    // first.
    HeadlessValues load(const std::string& ini_text) {
        std::ofstream(folder.dir() / "set.ini", std::ios::binary) << ini_text;
        return load_control_values(folder.dir() / "set.ini");
    }
};

// 真 checks a box and 假 leaves it unchecked; a box the file does not name stays unchecked too,
// since the expected RunOptions holds only the two named true.
TEST_F(HeadlessSettings, StartFromSetIniAsTheWindowSavesIt) {
    const HeadlessValues values =
        load("[选择框]\n选择框_查页面状态=真\n选择框_判断原创度=假\n选择框_开启进度显示=真\n"
             "[编辑框]\n编辑框_文章字数至少=200\n编辑框_待采集URL=example.com\n");
    EXPECT_EQ(values.options,
              (RunOptions{.check_status = true, .show_progress = true, .min_words = 200}));
    EXPECT_EQ(values.start_url, "example.com");
}

// The file has collect_unindexed checked and the index box not. The flag for collect_all then acts
// as a click: it checks collect_all and the index box and unchecks collect_unindexed. The text
// "50" arrives as the number 50.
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
    // collect_all is missing because the two collect boxes exclude each other; the saved state
    // uses collect_unindexed.
    const RunOptions all{.check_index = true,
                         .check_status = true,
                         .collect_unindexed = true,
                         .check_originality = true,
                         .show_progress = true,
                         .min_words = 80};
    // --no-index clears collect_unindexed as well, though no flag names it, because collecting
    // needs the index check. --fresh drops the saved boxes but keeps the saved word count of 80,
    // and a flag beside it still checks its own box.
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
        // Fixes the starting point: a box that failed to load would otherwise look like one that a
        // flag had cleared.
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
    // The state before already includes the click itself. In the third case collect_all was
    // clicked and is now off, so it was unchecked: the other collect box stays and the index box
    // is not checked.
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

// Reads back a stream that was just written. The flush and rewind are needed between writing and
// reading the same FILE, and c is an int so that EOF differs from the byte 0xFF.
std::string contents(std::FILE* file) {
    std::fflush(file);
    std::rewind(file);
    std::string text;
    for (int c; (c = std::fgetc(file)) != EOF;)
        text += static_cast<char>(c);
    return text;
}

// The same run at each detail: the status texts (never the start button's captions) unless
// quiet, the found links only when verbose, the messages always and each after the program's name.
TEST(ConsoleView, PrintsStatusTextsAndMessagesAsTheDetailAsksAndTheListAsUtf8) {
    const std::string hint =
        "正在对采集到的url进行分析收录、快照、采集文章、原创度等，需要耐心等待一下";
    // The program's name stands before each message, not each line: the first message has a second
    // line without it, and the address to open is a message of its own.
    const std::string notice =
        "sitecrawler: 友情提示: "
        "百度可能已经出验证码了，请打开IE浏览器，随便输入关键词，输入验证码，"
        "解决临时屏蔽问题。\n软件会自动打开IE浏览器，请输入验证码！！\nsitecrawler: "
        "http://a/verify\n";
    const std::string failures = "sitecrawler: 数据库无法打开，采集已停止！\n"
                                 "sitecrawler: 无法写入文件：/p/甲.txt\nsitecrawler: 共1个URL\n";
    struct Case {
        ConsoleDetail detail;
        std::string log;
    };
    // Quiet keeps just the notices and failures. Verbose differs from normal by the two found
    // links alone.
    for (const Case& c : {
             Case{ConsoleDetail::quiet, notice + failures},
             Case{ConsoleDetail::normal,
                  "sitecrawler: 有新版本可用。\n正在采集：http://a/\n" + notice + hint + "\n" +
                      hint + "。分析进度：100%\n共查询百度3次，重复的查询省去1次\n" + failures},
             Case{ConsoleDetail::verbose,
                  "sitecrawler: 有新版本可用。\n正在采集：http://a/\nhttp://a/b\nhttp://a/c\n" +
                      notice + hint + "\n" + hint +
                      "。分析进度：100%\n共查询百度3次，重复的查询省去1次\n" + failures},
         }) {
        // Separate streams show that the result list never mixes with the log. A tmpfile is
        // removed when it is closed.
        std::FILE* log = std::tmpfile();
        std::FILE* list = std::tmpfile();
        ASSERT_TRUE(log && list);
        {
            // The inner block ends the view before the streams it was given are read and closed.
            ConsoleView view(log, list, c.detail);
            view.inform("有新版本可用。"_gbk);
            view.show_phase(RunPhase::crawling); // a caption only: nothing
            view.report(run_event::CrawlingPage{"http://a/"});
            view.report(run_event::LinksFound{{"http://a/b", "http://a/c"}});
            view.report(run_event::CrawlEnded{}); // the emptied labels print nothing
            view.report(run_event::UserNotice{Notice::verification_page});
            view.report(run_event::OpenAddress{"http://a/verify"});
            view.show_phase(RunPhase::stopping);
            view.report(run_event::RowAnalysed{1, 1, "100%"});
            // The printed line uses sent (3) and saved (1); the number failed does not appear in
            // it and is read through query_totals.
            view.report(run_event::QueryTotals{.sent = 3, .saved = 1, .answered = 2, .failed = 1});
            EXPECT_EQ(view.query_totals()->failed, 1);
            view.report(run_event::DatabaseFailed{});
            view.report(run_event::RunEnded{RunEnd::database_failed}); // said once
            // The tab inside the cell stays in list_rows but is printed as a space, because in the
            // output a tab separates columns. The widths 50 and 420 leave no trace in the text.
            view.report(run_event::ResultList{
                {"序号"_gbk, "链接"_gbk}, {50, 420}, {{"1", "http://a/\tx"}}});
            EXPECT_EQ(view.list_rows(), (std::vector<TextList>{{"1", "http://a/\tx"}}));
            view.report(run_event::UnwrittenArticles{{"/p/甲.txt"}});
            EXPECT_TRUE(view.articles_unwritten());
            view.print("共1个URL"_gbk);
        }
        EXPECT_EQ(contents(log), c.log) << static_cast<int>(c.detail);
        // The list is the same at each detail, quiet included.
        EXPECT_EQ(contents(list), "序号\t链接\n1\thttp://a/ x\n");
        std::fclose(log);
        std::fclose(list);
    }
}
} // namespace
