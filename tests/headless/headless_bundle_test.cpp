// --bundle-out and --merge: runs made in two folders gathered in the history of a third, each
// once however often it is merged; a file that is no bundle is refused and changes nothing.
#include <gtest/gtest.h>

#include <fstream>

#include "tests/servers/program_run.h"
#include "tests/servers/site_server.h"
#include "tests/support/database_query.h"
#include "tests/support/files.h"
#include "tests/support/program_folder.h"
#include "tests/support/test_database.h"

namespace fs = std::filesystem;

namespace {
class Worker {
public:
    Worker() {
        fs::copy_file(SITECRAWLER_PROGRAM, program_);
        std::ofstream(folder_.dir() / "set.ini", std::ios::binary)
            << "[settings]\nlink_retry_wait_ms=0-0\n";
    }
    ProgramOutcome run(const std::vector<std::string>& args) {
        return run_program(program_, args, folder_.dir(), 30);
    }
    const fs::path& dir() const { return folder_.dir(); }
    long long history_number(const std::string& select) const {
        return DatabaseQuery(dir() / "history.mdb").number(select);
    }

private:
    ProgramFolder folder_;
    fs::path program_ = folder_.dir() / "sitecrawler";
};

bool has(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}
} // namespace

TEST(HeadlessBundle, RunsOfTwoFoldersAreMergedOnceEach) {
    SiteServer site({{"/", R"(<a href="/a.html">a</a> <a href="/b.html">b</a>)"},
                     {"/a.html", "a"},
                     {"/b.html", "b"}});
    Worker first, second, gatherer;
    const fs::path a = gatherer.dir() / "a.bundle", b = gatherer.dir() / "b.bundle";
    ASSERT_EQ(first.run({"--headless", "--bundle-out", a.string(), site.url("/")}).status, 0);
    ASSERT_EQ(second.run({"--headless", "--bundle-out", b.string(), site.url("/a.html")}).status,
              0);

    ProgramOutcome merged = gatherer.run({"--merge", a.string(), b.string()});
    EXPECT_EQ(merged.status, 0) << merged.err;
    EXPECT_TRUE(has(merged.err, "已合并：" + a.string() + "（新增1次采集，已有0次）"))
        << merged.err;
    EXPECT_EQ(gatherer.history_number("select count(*) from history_run"), 2);
    EXPECT_EQ(gatherer.history_number("select count(*) from history_row"), 3 + 1);
    EXPECT_EQ(gatherer.history_number("select count(*) from history_run where machine = ''"), 0);
    EXPECT_EQ(gatherer.history_number("select count(*) from history_row where diagnosis is "
                                      "not null and inlinks is not null"),
              4);

    merged = gatherer.run({"--merge", b.string(), a.string()});
    EXPECT_EQ(merged.status, 0) << merged.err;
    EXPECT_TRUE(has(merged.err, "（新增0次采集，已有1次）")) << merged.err;
    EXPECT_EQ(gatherer.history_number("select count(*) from history_run"), 2);
    EXPECT_EQ(gatherer.history_number("select count(*) from history_row"), 4);

    // The gatherer's own run of the site sees the merged runs as the site's earlier ones.
    const fs::path changes = gatherer.dir() / "changes.csv";
    ASSERT_EQ(gatherer.run({"--headless", "--changes", changes.string(), site.url("/")}).status, 0);
    EXPECT_TRUE(has(read_whole_file(changes), "新增网址")) << read_whole_file(changes);
}

TEST(HeadlessBundle, AFileThatIsNoBundleIsRefused) {
    Worker gatherer;
    const fs::path text = gatherer.dir() / "text.bundle";
    write_whole_file(text, "not a database at all");
    const fs::path empty = gatherer.dir() / "empty.bundle";
    ASSERT_TRUE(create_database(empty)); // an SQLite file, of other tables
    for (const auto& [file, message] :
         {std::pair{text, "无法读取文件："}, std::pair{empty, "不是采集结果包："},
          std::pair{gatherer.dir() / "missing.bundle", "无法读取文件："}}) {
        const ProgramOutcome merged = gatherer.run({"--merge", file.string()});
        EXPECT_EQ(merged.status, 1) << file;
        EXPECT_TRUE(has(merged.err, message + file.string())) << merged.err;
    }
    EXPECT_EQ(gatherer.history_number("select count(*) from history_run"), 0);
}
