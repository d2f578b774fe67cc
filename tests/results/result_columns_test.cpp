// The table of the result columns: each column once, found by its name, and its place in a row of
// the list.
#include "crawler/results/result_columns.h"

#include <gtest/gtest.h>

#include <set>

#include "common/text/charset.h"

using namespace sitecrawler;

namespace {

TEST(ResultColumns, EachColumnOnceWithTheListsOwnFirst) {
    std::set<ColumnId> ids;
    std::set<std::string_view> titles;
    bool files_begun = false;
    for (const ResultColumn& column : result_columns()) {
        EXPECT_TRUE(ids.insert(column.id).second) << column.title;
        EXPECT_TRUE(titles.insert(column.title).second) << column.title;
        EXPECT_EQ(&result_column(column.id), &column);
        // A list column after a files column would stand apart from its cells in the list's rows.
        files_begun = files_begun || column.place == ColumnPlace::files;
        EXPECT_FALSE(files_begun && column.place == ColumnPlace::list) << column.title;
        EXPECT_EQ(column.field.empty(), column.source == ColumnSource::row_number) << column.title;
    }
}

TEST(ResultColumns, PositionsInTheListsRowsAndKindsByTitle) {
    EXPECT_EQ(list_position(ColumnId::row_number), 0u);
    EXPECT_EQ(list_position(ColumnId::url), 1u);
    EXPECT_EQ(list_position(ColumnId::index_state), 2u);
    EXPECT_EQ(list_position(ColumnId::title), 5u);
    EXPECT_EQ(list_position(ColumnId::source), 9u);

    EXPECT_EQ(column_kind("序号"_gbk), ColumnKind::number);
    EXPECT_EQ(column_kind("快照"_gbk), ColumnKind::date);
    EXPECT_EQ(column_kind("原创度"_gbk), ColumnKind::number);
    EXPECT_EQ(column_kind("链接"_gbk), ColumnKind::text);
    EXPECT_EQ(column_kind("变化"_gbk), ColumnKind::text); // no result column
}

} // namespace
