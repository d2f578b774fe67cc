// What changed between two finished runs of a site, and its file.
#include "crawler/history/changes.h"

#include <gtest/gtest.h>

#include "common/text/charset.h"
#include "tests/history/history_fixture.h"
#include "tests/support/files.h"

using namespace sitecrawler;

namespace {
// Row texts are held in GBK, so what compare_runs() returns is checked against these converted
// constants. The CSV is checked against plain UTF-8 literals, because export_changes() writes
// UTF-8 behind a byte order mark.
const Text yes = "是"_gbk;
const Text no = "否"_gbk;
const Text failed = "查询失败"_gbk;

// index_checked matters where a status is empty: with the index checked, an empty shoulu counts as
// not indexed; without it, the row tells nothing about the index.
RunRows run_of(std::vector<HistoryRow> rows, bool index_checked = true) {
    return {{.site_host = "a.test", .options = {.check_index = index_checked}}, std::move(rows)};
}

// Leaves the fact fields, inlinks among them, unset, so compare_runs() has no page facts to set
// against those of the other run.
HistoryRow row(const char* url, Text shoulu, Text kuaizhao = {},
               std::optional<int> status = std::nullopt) {
    return {.url = url,
            .shoulu = std::move(shoulu),
            .kuaizhao = std::move(kuaizhao),
            .zhuangtai = status};
}

// A page the crawl kept facts of.
HistoryRow fact_row(const char* url, const char* diagnosis, Text canonical = {},
                    bool noindex = false, Text final_url = {}) {
    // An empty final_url becomes the page's own URL, which means no redirect. That is why /d,
    // given nothing in one run and "/e" in the next, is expected to change from "/d" to "/e".
    // inlinks has to be set, since record_facts() in the fixture dereferences it.
    return {.url = url,
            .diagnosis = utf8_to_gbk(diagnosis),
            .final_url = final_url.empty() ? Text(url) : std::move(final_url),
            .canonical = std::move(canonical),
            .noindex = noindex,
            .inlinks = 1};
}
} // namespace

// The lists are compared with ==, so the order is tested too: changes are grouped by kind, not by
// page. In "snapshot date" the loss of /b stands before the new date of /a, though /a is the first
// row of both runs.
TEST(RunChanges, EachKindOfChangeIsFoundAndNothingElse) {
    struct Case {
        const char* name;
        RunRows previous;
        RunRows current;
        std::vector<Change> expected;
    };
    // A changed value is reported where both runs know it: status 200 to 404 is a change, but /c
    // going from no status to 0 is not. A snapshot date that appears or vanishes together with the
    // index status adds no change of its own. The figures inside a diagnosis do not count either:
    // going from 1203 to 1250 milliseconds leaves /b with its canonical change alone.
    const Case cases[] = {
        {"unchanged",
         run_of({row("/a", yes, "2026-12-1", 200)}),
         run_of({row("/a", yes, "2026-12-1", 200)}),
         {}},
        {"new and gone",
         run_of({row("/a", no), row("/b", yes)}),
         run_of({row("/c", no), row("/a", no)}),
         {{ChangeKind::new_url, "/c", {}, no}, {ChangeKind::gone_url, "/b", yes, {}}}},
        {"newly indexed",
         run_of({row("/a", no)}),
         run_of({row("/a", yes, "2026-12-1")}),
         {{ChangeKind::newly_indexed, "/a", no, yes}}},
        {"no longer indexed",
         run_of({row("/a", yes, "2026-12-1")}),
         run_of({row("/a", no)}),
         {{ChangeKind::no_longer_indexed, "/a", yes, no}}},
        // Only other pages' results: not indexed, when the index was checked.
        {"empty status checked",
         run_of({row("/a", yes)}),
         run_of({row("/a", "")}),
         {{ChangeKind::no_longer_indexed, "/a", yes, ""}}},
        {"empty status unchecked", run_of({row("/a", yes)}), run_of({row("/a", "")}, false), {}},
        {"a failed query tells nothing",
         run_of({row("/a", failed), row("/b", yes)}),
         run_of({row("/a", yes), row("/b", failed)}),
         {}},
        {"snapshot date",
         run_of({row("/a", yes, "2026-12-1"), row("/b", yes, "2026-11-1")}),
         run_of({row("/a", yes, "2026-12-20"), row("/b", no)}),
         {{ChangeKind::no_longer_indexed, "/b", yes, no},
          {ChangeKind::snapshot_changed, "/a", "2026-12-1", "2026-12-20"}}},
        {"status code",
         run_of({row("/a", "", "", 200), row("/b", "", "", 200), row("/c", "")}),
         run_of({row("/a", "", "", 404), row("/b", "", "", 200), row("/c", "", "", 0)}, false),
         {{ChangeKind::status_changed, "/a", "200", "404"}}},
        {"a URL listed twice counts once",
         run_of({row("/a", no), row("/a", no)}),
         run_of({row("/b", no), row("/b", no)}),
         {{ChangeKind::new_url, "/b", {}, no}, {ChangeKind::gone_url, "/a", no, {}}}},
        {"page facts",
         run_of({fact_row("/a", "可收录"), fact_row("/b", "响应慢（1203毫秒）", "/b"),
                 fact_row("/c", "可收录"), fact_row("/d", "可收录")}),
         run_of({fact_row("/a", "错误页面（404）"), fact_row("/b", "响应慢（1250毫秒）", "/c"),
                 fact_row("/c", "noindex（meta）", {}, true),
                 fact_row("/d", "跳转（1次）到：/e", {}, false, "/e")}),
         {{ChangeKind::diagnosis_changed, "/a", "可收录"_gbk, "错误页面（404）"_gbk},
          {ChangeKind::diagnosis_changed, "/c", "可收录"_gbk, "noindex（meta）"_gbk},
          {ChangeKind::diagnosis_changed, "/d", "可收录"_gbk, "跳转（1次）到：/e"_gbk},
          {ChangeKind::canonical_changed, "/b", "/b", "/c"},
          {ChangeKind::noindex_changed, "/c", no, yes},
          {ChangeKind::final_url_changed, "/d", "/d", "/e"}}},
        // A run or a page without facts (none kept, or not fetched) tells nothing of them.
        {"facts of one run only",
         run_of({row("/a", no)}),
         run_of({fact_row("/a", "错误页面（404）", "/b", true, "/c")}),
         {}},
        {"no diagnosis", run_of({fact_row("/a", "")}), run_of({fact_row("/a", "可收录")}), {}},
        {"facts of one page only",
         run_of({row("/a", no), fact_row("/b", "可收录")}),
         run_of({fact_row("/a", "错误页面（404）", "/b", true, "/c"), fact_row("/b", "可收录")}),
         {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(compare_runs(c.previous, c.current), c.expected) << c.name;
}

class ChangesFile : public HistoryTest {
protected:
    // Repeated calls write to the same path, and the first test expects one row after its second
    // call, so an export must replace what was there. The check is an EXPECT because gtest's
    // ASSERT macros return without a value, which does not compile in a function returning a
    // string.
    std::string csv_of_last_runs() {
        const ExportOutcome outcome = export_changes(file_, read_last_runs(store_));
        EXPECT_TRUE(outcome.ok) << gbk_to_utf8(outcome.message);
        return read_whole_file(file_);
    }

    // folder_ belongs to the base class and so exists before this initialiser runs. The extension
    // matters: the same export to changes.xls is expected to fail.
    std::filesystem::path file_ = folder_ / "changes.csv";
};

TEST_F(ChangesFile, WithoutAPreviousRunOfTheSiteTheFirstRowSaysSo) {
    // With no finished run there is no site to name yet; after the first finish_run() the sentence
    // ends with the host.
    EXPECT_EQ(csv_of_last_runs(), "\xEF\xBB\xBF还没有完成的采集，无从对比\r\n");
    finish_run("a.test", {row("http://a.test/", yes)});
    EXPECT_EQ(csv_of_last_runs(), "\xEF\xBB\xBF没有上次完成的采集可以对比：a.test\r\n");
}

// The last run is compared with the run of the same site before it, not with another site's.
TEST_F(ChangesFile, TheLastRunIsComparedWithThePreviousRunOfItsSite) {
    // The fixture's day counter rises with each run, whatever its site, so a.test gets days 1 and
    // 3 and b.test day 2. Picking b.test's run by mistake would put 12-02 into the title where
    // 12-01 is expected.
    finish_run("a.test", {row("http://a.test/", no, "", 200), row("http://a.test/old", no)});
    finish_run("b.test", {row("http://b.test/", yes)});
    finish_run("a.test", {row("http://a.test/", yes, "2026-12-31", 500)});
    EXPECT_EQ(csv_of_last_runs(),
              "\xEF\xBB\xBF"
              "变化,网址,上次（2026-12-01 08:00:00）,本次（2026-12-03 08:00:00）\r\n"
              "消失网址,http://a.test/old,否,\r\n"
              "新收录,http://a.test/,否,是\r\n"
              "状态码变化,http://a.test/,200,500\r\n");
    EXPECT_FALSE(export_changes(folder_ / "changes.xls", read_last_runs(store_)).ok);
}

// The changes of the page facts have their names in the file.
TEST_F(ChangesFile, ChangesOfThePageFactsAreNamed) {
    // This row has no canonical, so the "before" cell of that change is empty, and its final URL
    // is its own address by the default of fact_row().
    finish_run("a.test", {fact_row("http://a.test/", "可收录")});
    finish_run("a.test", {fact_row("http://a.test/", "noindex（X-Robots-Tag）", "http://a.test/c",
                                   true, "http://a.test/f")});
    EXPECT_EQ(csv_of_last_runs(),
              "\xEF\xBB\xBF"
              "变化,网址,上次（2026-12-01 08:00:00）,本次（2026-12-02 08:00:00）\r\n"
              "诊断变化,http://a.test/,可收录,noindex（X-Robots-Tag）\r\n"
              "规范链接变化,http://a.test/,,http://a.test/c\r\n"
              "noindex变化,http://a.test/,否,是\r\n"
              "最终URL变化,http://a.test/,http://a.test/,http://a.test/f\r\n");
}

// A run that changed nothing says so in a row under the titles, not with an empty sheet.
TEST_F(ChangesFile, WithoutChangesTheRowSaysSo) {
    // The titles still name both runs, and the sentence is followed by three empty cells, so the
    // row keeps the four columns of the table.
    finish_run("a.test", {row("http://a.test/", yes, "2026-12-1", 200)});
    finish_run("a.test", {row("http://a.test/", yes, "2026-12-1", 200)});
    EXPECT_EQ(csv_of_last_runs(),
              "\xEF\xBB\xBF"
              "变化,网址,上次（2026-12-01 08:00:00）,本次（2026-12-02 08:00:00）\r\n"
              "自上次完成的采集以来没有变化,,,\r\n");
}
