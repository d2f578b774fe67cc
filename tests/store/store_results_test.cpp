// The analysis pass's side: its two updates, and the rows and column names it reads back.
#include "common/text/charset.h"
#include "store_fixture.h"

using namespace sitecrawler;

namespace {
// Each test begins with two pending rows, id 1 for `url` and id 2 for the other address, so it can
// check both the row it writes to and a neighbour that has to stay as it was.
class StoreResultsTest : public StoreTest {
protected:
    // The quote is part of the value under test: the store gets it as it is, while the selects
    // written out below have to double it.
    const Text url = "http://a.cn/it's";
    // The column order is the order of `expected` in ResultsCase; the two are compared position by
    // position, so a change here needs the same change in every case.
    const Text results_select =
        "select shoulu, kuaizhao, zhuangtai, title, content, yuanchuangdu, zishu, piaohong "
        "from url";

    void SetUp() override {
        StoreTest::SetUp();
        store().queue().add_if_new(url, 0);
        store().queue().add_if_new("http://a.cn/other", 0);
    }

    // The callback returns true for every row because false would end the reading early.
    std::vector<TextList> rows(const Text& select) {
        std::vector<TextList> all;
        EXPECT_TRUE(query().rows(select, [&](const TextList& columns) {
            all.push_back(columns);
            return true;
        }));
        return all;
    }
};

// The parameters follow the column order and default to absent, so a case gives values only up to
// the last one it sets and fills gaps before that with `none`.
RowResults results(Text shoulu, std::optional<Text> kuaizhao = {},
                   std::optional<int> zhuangtai = {}, std::optional<Text> title = {},
                   std::optional<Text> content = {}, std::optional<double> yuanchuangdu = {},
                   std::optional<double> zishu = {}, std::optional<long long> piaohong = {}) {
    RowResults row;
    row.shoulu = std::move(shoulu);
    row.kuaizhao = std::move(kuaizhao);
    row.zhuangtai = zhuangtai;
    row.title = std::move(title);
    row.content = std::move(content);
    row.yuanchuangdu = yuanchuangdu;
    row.zishu = zishu;
    row.piaohong = piaohong;
    return row;
}

struct ResultsCase {
    const char* name;
    RowResults results;
    TextList expected; // shoulu .. piaohong of the row
};

TEST_F(StoreResultsTest, SetResultsWritesThePresentValuesIntoTheirColumns) {
    const auto none = std::nullopt;
    const std::vector<ResultsCase> cases = {
        {"index only", results("否"_gbk), {"否"_gbk, "", "", "", "", "", "", ""}},
        {"index and status",
         results("否"_gbk, none, 404),
         {"否"_gbk, "", "404", "", "", "", "", ""}},
        {"snapshot without status",
         results("是"_gbk, "2026-12-31"),
         {"是"_gbk, "2026-12-31", "", "", "", "", "", ""}},
        {"article without originality",
         results("否"_gbk, none, none, "标题's"_gbk, "正文\r\n第二行"_gbk),
         {"否"_gbk, "", "", "标题's"_gbk, "正文\r\n第二行"_gbk, "", "", ""}},
        {"everything",
         results("是"_gbk, "2026-12-31", 200, "标题"_gbk, "正文"_gbk, 0.6667, 50.5, 3),
         {"是"_gbk, "2026-12-31", "200", "标题"_gbk, "正文"_gbk, "0.6667", "50.5", "3"}},
        {"whole numbers",
         results("是"_gbk, none, none, "t", "c", 1.0, 300.0, 0),
         {"是"_gbk, "", "", "t", "c", "1", "300", "0"}},
    };
    for (const auto& test : cases) {
        // All cases write to the same row, so its columns go back to NULL first. Without this the
        // 200 that "everything" leaves in zhuangtai would still stand in "whole numbers", which
        // expects it empty.
        raw_execute(
            "UPDATE url SET shoulu = NULL, kuaizhao = NULL, zhuangtai = NULL, title = NULL, "
            "content = NULL, yuanchuangdu = NULL, zishu = NULL, piaohong = NULL");
        EXPECT_TRUE(store().results().set_results(url, test.results)) << test.name;
        const auto written = rows(results_select + " where url = 'http://a.cn/it''s'");
        ASSERT_EQ(written.size(), 1u) << test.name;
        EXPECT_EQ(written[0], test.expected) << test.name;
        // Eight empty texts are eight NULL columns: the update reached no row but the one of its
        // URL.
        EXPECT_EQ(rows(results_select + " where url = 'http://a.cn/other'")[0], TextList(8, ""))
            << test.name;
    }
}

TEST_F(StoreResultsTest, FractionsAreStoredExactly) {
    ASSERT_TRUE(store().results().set_results(
        url, {"是"_gbk, std::nullopt, std::nullopt, "t", "c", 0.6667, 50.5, 2}));
    // SQLite compares the stored numbers itself, so rounding on the way to text cannot hide a
    // difference; each 1 is a true comparison.
    EXPECT_EQ(raw_rows("SELECT yuanchuangdu = 0.6667, zishu = 50.5, typeof(piaohong) FROM url "
                       "WHERE id = 1"),
              (std::vector<std::string>{"1|1|integer"}));
}

TEST_F(StoreResultsTest, SetStatusWritesTheStatusOfEveryRowOfTheUrl) {
    // A done row does not stop add_if_new, so this pair of calls gives the URL a second row, id 3
    // after the neighbour's 2.
    store().queue().mark_done(url);
    store().queue().add_if_new(url, 0);
    EXPECT_TRUE(store().results().set_status(url, 301));
    EXPECT_EQ(raw_rows("SELECT id, zhuangtai FROM url ORDER BY id"),
              (std::vector<std::string>{"1|301", "2|NULL", "3|301"}));
}
} // namespace
