// Sorting the window's result list by clicks on its column titles.
#include <QHeaderView>
#include <QTest>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include "common/text/charset.h"
#include "crawler/app/window_view.h"
#include "tests/app/app_test_support.h"

using namespace sitecrawler;

namespace {

class ResultSortTest : public ::testing::Test {
protected:
    void SetUp() override {
        fixture.window().show();
        // 序号 as the list phase numbers the rows; 快照 in the forms the analysis leaves.
        fill({{"1", "http://a.test/1", "是"_gbk, "2024-05-03", "200"},
              {"2", "http://a.test/2", "否"_gbk, "", "404"},
              {"3", "http://a.test/3", "是"_gbk, "2023-12-30", ""},
              {"4", "http://a.test/4", "是"_gbk, "2024-5-10", "301"},
              {"5", "http://a.test/5", "是"_gbk, "3天前"_gbk, "500"},
              {"6", "http://a.test/6", "", "2024-05-03 08:00", "查询失败"_gbk},
              {"7", "http://a.test/7", "否"_gbk, "", "200"},
              {"8", "http://a.test/8", "是"_gbk, "2024/01/02", "1000"},
              {"9", "http://a.test/9", "否"_gbk, "", "30"},
              {"10", "http://a.test/10", "是"_gbk, "2025-01-01", "200"}});
    }

    void fill(std::vector<TextList> rows) {
        WindowView view(fixture.window(), [](const QString&, const QString&) {});
        view.report(run_event::ResultList{
            {"序号"_gbk, "链接"_gbk, "收录状态"_gbk, "快照"_gbk, "状态码"_gbk},
            {50, 420, 65, 150, 60},
            std::move(rows)});
        view.apply_pending();
    }

    QTreeWidget* list() const { return fixture.control<QTreeWidget>("超级列表框_采集URL"); }

    void click_title(int column) {
        QHeaderView* header = list()->header();
        const QPoint at(header->sectionViewportPosition(column) + header->sectionSize(column) / 2,
                        header->height() / 2);
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, at);
    }

    // The 序号 of the rows from the top; each row's 序号 still names its own address.
    QStringList order() const {
        QStringList numbers;
        for (int row = 0; row < list()->topLevelItemCount(); ++row) {
            const QTreeWidgetItem* item = list()->topLevelItem(row);
            EXPECT_EQ(item->text(1), QStringLiteral("http://a.test/") + item->text(0));
            numbers.append(item->text(0));
        }
        return numbers;
    }

    WindowFixture fixture;
};

TEST_F(ResultSortTest, ComesInTheTablesOrder) {
    EXPECT_EQ(order().join(' '), "1 2 3 4 5 6 7 8 9 10");
    EXPECT_EQ(list()->header()->sortIndicatorSection(), 0);
}

// Each case: two clicks on one title, the order after the first and after the second. 序号 and
// 状态码 sort as numbers, 快照 as dates; empty cells come last either way, and a cell that is no
// number or date after those that are.
TEST_F(ResultSortTest, AClickSortsByTheColumnAndASecondReverses) {
    struct Case {
        int column;
        const char* up;
        const char* down;
    };
    const Case cases[] = {
        {0, "10 9 8 7 6 5 4 3 2 1", "1 2 3 4 5 6 7 8 9 10"}, // 序号 is sorted up already
        {4, "9 1 7 10 4 2 5 8 6 3", "8 5 2 4 1 7 10 9 6 3"},
        {3, "3 8 1 6 4 10 5 2 7 9", "10 4 6 1 8 3 5 2 7 9"},
    };
    // The cases run in this order: rows equal in a column keep the order the case before left.
    for (const Case& c : cases) {
        click_title(c.column);
        EXPECT_EQ(order().join(' '), c.up) << "column " << c.column;
        click_title(c.column);
        EXPECT_EQ(order().join(' '), c.down) << "column " << c.column;
    }
}

TEST_F(ResultSortTest, TextColumnsSortAsTextWithEmptyCellsLast) {
    click_title(2);
    EXPECT_EQ(order().join(' '), "2 7 9 1 3 4 5 8 10 6"); // 否 (U+5426) before 是 (U+662F)
    click_title(2);
    EXPECT_EQ(order().join(' '), "1 3 4 5 8 10 2 7 9 6");
    EXPECT_EQ(list()->header()->sortIndicatorOrder(), Qt::DescendingOrder);
}

// A new list comes in its own order, whatever the old one was sorted by.
TEST_F(ResultSortTest, ANewListIsShownInItsOwnOrder) {
    click_title(4);
    fill({{"1", "http://a.test/1", "", "", "404"}, {"2", "http://a.test/2", "", "", "200"}});
    EXPECT_EQ(order().join(' '), "1 2");
    EXPECT_EQ(list()->header()->sortIndicatorSection(), 0);
    EXPECT_EQ(list()->header()->sortIndicatorOrder(), Qt::AscendingOrder);
}

} // namespace
