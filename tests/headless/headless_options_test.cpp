#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

#include "common/text/charset.h"
#include "crawler/app/console_view.h"
#include "crawler/app/headless_options.h"
#include "crawler/app/headless_settings.h"
#include "crawler/crawl/control_names.h"
#include "tests/crawl/program_folder.h"

namespace {
bool parse(std::vector<std::string> args, HeadlessOptions& options, std::string& error) {
    args.insert(args.begin(), "sitecrawler");
    std::vector<char*> argv;
    for (std::string& arg : args)
        argv.push_back(arg.data());
    return parse_headless_options(static_cast<int>(argv.size()), argv.data(), options, error);
}

TEST(HeadlessOptions, ReadsFlagsValuesAndTheUrl) {
    HeadlessOptions options;
    std::string error;
    ASSERT_TRUE(parse({"--headless", "--index", "--min-words", "300", "--export=out.xls",
                       "--urls-out", "urls.txt", "--progress", "http://中文.com/"},
                      options, error))
        << error;
    EXPECT_EQ(options.checks, (std::vector<std::string>{std::string(control::check_index),
                                                        std::string(control::show_progress)}));
    EXPECT_EQ(options.min_words, "300");
    EXPECT_EQ(options.export_file, "out.xls");
    EXPECT_EQ(options.urls_out, "urls.txt");
    EXPECT_EQ(options.url, utf8_to_gbk("http://中文.com/"));
    EXPECT_FALSE(options.crawl_only);
}

TEST(HeadlessOptions, RefusesWhatItDoesNotKnow) {
    for (const std::vector<std::string>& args : {std::vector<std::string>{"--nope"},
                                                 {"--min-words"},
                                                 {"--min-words", "-1"},
                                                 {"--min-words", "ten"},
                                                 {"--export"},
                                                 {"--urls-out="},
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
    ConsoleView view{stderr, stdout};

    void load(const std::string& ini_text) {
        std::ofstream(folder.dir() / "set.ini", std::ios::binary) << ini_text;
        load_control_values(view, folder.dir() / "set.ini");
    }
};

TEST_F(HeadlessSettings, StartFromSetIniAsTheWindowSavesIt) {
    load("[选择框]\n选择框_查页面状态=真\n选择框_判断原创度=假\n[编辑框]\n编辑框_文章字数至少=200\n"
         "编辑框_待采集URL=example.com\n");
    EXPECT_TRUE(view.is_checked(control::check_status));
    EXPECT_FALSE(view.is_checked(control::check_originality));
    EXPECT_FALSE(view.is_checked(control::check_index));
    EXPECT_EQ(view.text_of(control::min_words), "200");
    EXPECT_EQ(view.text_of(control::start_url), "example.com");
}

TEST_F(HeadlessSettings, CollectFlagsActAsClicks) {
    load("[选择框]\n选择框_采集未收录文章=真\n");
    HeadlessOptions options;
    options.checks = {std::string(control::collect_all)};
    options.min_words = "50";
    options.url = "other.test";
    apply_options(view, options);
    EXPECT_TRUE(view.is_checked(control::collect_all));
    EXPECT_FALSE(view.is_checked(control::collect_unindexed));
    EXPECT_TRUE(view.is_checked(control::check_index));
    EXPECT_EQ(view.text_of(control::min_words), "50");
    EXPECT_EQ(view.text_of(control::start_url), "other.test");
}

std::string contents(std::FILE* file) {
    std::fflush(file);
    std::rewind(file);
    std::string text;
    for (int c; (c = std::fgetc(file)) != EOF;)
        text += static_cast<char>(c);
    return text;
}

TEST(ConsoleView, PrintsCaptionsMessagesAndTheListAsUtf8) {
    std::FILE* log = std::tmpfile();
    std::FILE* list = std::tmpfile();
    ASSERT_TRUE(log && list);
    {
        ConsoleView view(log, list);
        view.set_text(control::crawling_label, "正在采集：http://a/"_gbk);
        view.set_text(control::pending_label, {});
        view.append_text(control::progress_log, "http://a/b\r\nhttp://a/c\r\n");
        view.show_message("请输入域名或者URL"_gbk, "提示"_gbk);
        view.open_address("http://a/verify");
        view.fill_list({"序号"_gbk, "链接"_gbk}, {50, 420}, {{"1", "http://a/\tx"}});
        EXPECT_EQ(view.list_rows(), (std::vector<TextList>{{"1", "http://a/\tx"}}));
    }
    EXPECT_EQ(contents(log),
              "正在采集：http://a/\nhttp://a/b\nhttp://a/c\n提示: 请输入域名或者URL\n"
              "http://a/verify\n");
    EXPECT_EQ(contents(list), "序号\t链接\n1\thttp://a/ x\n");
    std::fclose(log);
    std::fclose(list);
}
} // namespace
