// What the headless runner checks and says without a request: the input, the output files, the
// summary line.
#include <gtest/gtest.h>

#include "common/text/charset.h"
#include "crawler/app/output_file_check.h"
#include "crawler/app/run_summary.h"
#include "crawler/app/start_input_check.h"
#include "tests/support/files.h"
#include "tests/support/temp_folder.h"
#include "tests/support/unwritable_file.h"

using namespace sitecrawler;

namespace {
namespace fs = std::filesystem;

TEST(StartInputCheck, TakesHttpAndHttpsHostsOnly) {
    struct Case {
        const char* input;
        const char* error; // empty: taken
    };
    for (const Case& c : {
             Case{"example.com", ""},
             Case{"http://example.com/a?b=c", ""},
             Case{"HTTPS://127.0.0.1:8080/", ""},
             Case{"http://中文.com/", ""},
             Case{"", "请输入域名或者URL"},
             Case{"http://", "请输入域名或者URL：http://"},
             Case{"http://../", "请输入域名或者URL：http://../"},
             Case{"not a url", "请输入域名或者URL：not a url"},
             Case{"http://a b.com/", "请输入域名或者URL：http://a b.com/"},
             Case{"ftp://example.com/", "只能采集http或https网址：ftp://example.com/"},
             Case{"file:///etc/passwd", "只能采集http或https网址：file:///etc/passwd"},
         }) {
        EXPECT_EQ(gbk_to_utf8(start_input_error(utf8_to_gbk(c.input))), c.error) << c.input;
    }
}

TEST(OutputFileCheck, NamesAFileThatCannotBeWritten) {
    TempFolder folder;
    write_whole_file(folder / "old.csv", "old");
    struct Case {
        fs::path file;
        std::string error;
    };
    for (const Case& c : {
             Case{folder / "new.csv", ""},
             Case{folder / "old.csv", ""},
             Case{folder / "missing" / "out.xls", "无法写入文件：" +
                                                      (folder / "missing" / "out.xls").string() +
                                                      "（文件夹不存在）"},
             Case{folder / "old.csv" / "out.xls", "无法写入文件：" +
                                                      (folder / "old.csv" / "out.xls").string() +
                                                      "（文件夹不存在）"},
             Case{folder.path(), "无法写入文件：" + folder.path().string() + "（这是一个文件夹）"},
         }) {
        EXPECT_EQ(gbk_to_utf8(output_file_error(c.file)), c.error) << c.file;
    }
}

// For the superuser too, whom permissions do not stop: the folder is immutable then. The file
// already there cannot be opened for writing either.
TEST(OutputFileCheck, NamesAFolderOrFileThatCannotBeWritten) {
    TempFolder folder;
    fs::create_directory(folder / "locked");
    write_whole_file(folder / "old.csv", "old");
    UnwritableFile locked(folder / "locked");
    UnwritableFile old(folder / "old.csv");
    if (!locked.made() || !old.made())
        GTEST_SKIP() << "no way to make a file unwritable here";
    EXPECT_EQ(gbk_to_utf8(output_file_error(folder / "locked" / "out.csv")),
              "无法写入文件：" + (folder / "locked" / "out.csv").string() + "（文件夹不能写入）");
    EXPECT_EQ(gbk_to_utf8(output_file_error(folder / "old.csv")),
              "无法写入文件：" + (folder / "old.csv").string() + "（文件不能写入）");
    EXPECT_TRUE(fs::is_empty(folder / "locked"));
}

TEST(RunSummary, CountsTheIndexStatesOfTheList) {
    const std::vector<TextList> rows = {
        {"1", "http://a/", "是"_gbk},        {"2", "http://a/b", "否"_gbk}, {"3", "http://a/c", ""},
        {"4", "http://a/d", "查询失败"_gbk}, {"5", "http://a/e", "是"_gbk},
    };
    EXPECT_EQ(gbk_to_utf8(run_summary_line(run_counts(rows, true, 2, std::chrono::seconds(3725)))),
              "共5个URL，已收录2个，未收录2个，查询失败1个，写入文章2篇，用时1小时2分5秒");
    EXPECT_EQ(gbk_to_utf8(run_summary_line(
                  run_counts({{"1", "http://a/", ""}}, false, 0, std::chrono::milliseconds(400)))),
              "共1个URL，已收录0个，未收录0个，查询失败0个，写入文章0篇，用时0秒");
}

// The line after the summary when queries stayed failed, led by the engine's address when the
// engine answered none.
TEST(RunSummary, SaysHowManyQueriesFailed) {
    const Text engine = "http://127.0.0.1:1"_gbk;
    EXPECT_EQ(failed_queries_message({.sent = 4, .answered = 4}, engine), "");
    EXPECT_EQ(gbk_to_utf8(failed_queries_message({.sent = 8, .answered = 4, .failed = 1}, engine)),
              "1个查询失败，结果不完整");
    EXPECT_EQ(gbk_to_utf8(failed_queries_message({.sent = 8, .failed = 2}, engine)),
              "搜索引擎没有回答任何查询：http://127.0.0.1:1；2个查询失败，结果不完整");
}

} // namespace
