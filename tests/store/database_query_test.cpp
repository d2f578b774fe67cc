// The tests' own look into data.mdb (tests/support/database_query.h): GBK statements, the values
// as text, one statement that reads per call, the rows read before the caller sees them.
#include "common/text/charset.h"
#include "store_fixture.h"

using namespace sitecrawler;

namespace {
using DatabaseQueryTest = StoreTest;

// raw_execute takes the title as a plain literal, while query() is given GBK and returns GBK, so
// the expected list needs the _gbk suffix too.
TEST_F(DatabaseQueryTest, StatementTextsFromCallersAreGbk) {
    store().queue().add_if_new("http://a.cn/", 0);
    raw_execute("UPDATE url SET title = '标题'");
    TextList titles;
    EXPECT_TRUE(query().rows("select title from url where title = '标题'"_gbk,
                             [&titles](const TextList& columns) {
                                 titles.push_back(columns.at(0));
                                 return true;
                             }));
    EXPECT_EQ(titles, TextList{"标题"_gbk});
    EXPECT_EQ(query().number("select count(id) from url where title = '标题'"_gbk), 1);
}

TEST_F(DatabaseQueryTest, QueriesWithoutRowsAndStatementsThatFail) {
    const auto no_row = [](const TextList&) {
        ADD_FAILURE() << "no row expected";
        return true;
    };
    EXPECT_TRUE(query().rows("select url from url", no_row));
    // number() gives 0 both for no row and for a statement that fails; only the result of rows()
    // tells the two apart.
    EXPECT_EQ(query().number("select id from url"), 0);
    EXPECT_EQ(query().number("select count(id) as total from url"), 0);
    EXPECT_FALSE(query().rows("select nothing from nowhere", no_row));
    EXPECT_FALSE(query().rows("no statement", no_row));
    EXPECT_EQ(query().number("no statement"), 0);
    // One statement per call, as the database driver takes them.
    store().queue().add_if_new("x", 0);
    // The table now holds x, so no_row would report it if the first half ran alone; the count of 1
    // below shows that the delete did not run either. Blanks after a closing semicolon are no
    // second statement.
    EXPECT_FALSE(query().rows("select url from url; delete from url", no_row));
    EXPECT_EQ(query().number("select count(id) from url;  "), 1);
    // The queries only read: the table stays as the store left it.
    EXPECT_FALSE(query().rows("delete from url", no_row));
    EXPECT_EQ(query().number("delete from url"), 0);
    EXPECT_EQ(table(), (std::vector<std::string>{"1|x|0"}));
}

TEST_F(DatabaseQueryTest, QueryNumberReadsIntegersAndCutsReals) {
    EXPECT_EQ(query().number("select 42"), 42);
    EXPECT_EQ(query().number("select 7.9"), 7);
    // Cut toward zero: -7.9 gives -7, where rounding down would give -8.
    EXPECT_EQ(query().number("select -7.9"), -7);
    EXPECT_EQ(query().number("select 'text'"), 0);
}

TEST_F(DatabaseQueryTest, AMissingFileIsNeitherReadNorMade) {
    // Set before the first query() here, so that the lookups go to a file that does not exist. The
    // answer is then -1, distinct from the 0 of a failed statement.
    db_ = folder_ / "missing.mdb";
    EXPECT_EQ(query().number("select 42"), -1);
    EXPECT_FALSE(query().rows("select 42", [](const TextList&) {
        ADD_FAILURE() << "no row without a database";
        return true;
    }));
    EXPECT_FALSE(std::filesystem::exists(db_));
}

class DatabaseQueryRowsTest : public StoreTest {
protected:
    // The apostrophe would end a quoted SQL text early if a statement took the URL unescaped.
    const Text url = "http://a.cn/it's";

    void SetUp() override {
        // This override replaces the base SetUp(), so it has to call it before using the store.
        StoreTest::SetUp();
        store().queue().add_if_new(url, 0);
        store().queue().add_if_new("http://a.cn/other", 0);
    }
};

TEST_F(DatabaseQueryRowsTest, RowsComeInOrderAndTheCallerMayStopThem) {
    std::vector<TextList> all;
    EXPECT_TRUE(
        query().rows("select url, zhuangtai from url order by id", [&all](const TextList& columns) {
            all.push_back(columns);
            return true;
        }));
    EXPECT_EQ(all, (std::vector<TextList>{{url, ""}, {"http://a.cn/other", ""}}));
    int seen = 0;
    // Returning false ends the walk after one of the two rows, yet rows() still gives true:
    // stopping early is not a failure.
    EXPECT_TRUE(query().rows("select url from url", [&](const TextList&) {
        ++seen;
        return false;
    }));
    EXPECT_EQ(seen, 1);
    EXPECT_FALSE(query().rows("select nothing from nowhere", [](const TextList&) { return true; }));
}

TEST_F(DatabaseQueryRowsTest, EachRowMayBeUpdatedWhileTheRowsAreWalked) {
    EXPECT_TRUE(query().rows("select url from url", [&](const TextList& columns) {
        // The result of set_status decides whether the walk goes on, so a failed update would
        // leave a row without its 200.
        return store().results().set_status(columns[0], 200);
    }));
    EXPECT_EQ(raw_rows("SELECT zhuangtai FROM url"), (std::vector<std::string>{"200", "200"}));
}
} // namespace
