// A database that cannot be opened, from the start or because the file went away mid-run.
#include <sys/stat.h>

#include <fstream>

#include "store_fixture.h"
#include "tests/support/unwritable_file.h"

namespace {
class StoreFailureTest : public StoreTest {
protected:
    // Every routine, as it answers when the database cannot be opened.
    void expect_open_failure() {
        EXPECT_EQ(db_query_text(db_, "select url from url"), db_open_failed_text());
        EXPECT_EQ(db_query_number(db_, "select count(id) as total from url"), -1);
        EXPECT_EQ(url_count_pending(db_), -1);
        EXPECT_EQ(url_next_pending(db_), "");
        EXPECT_FALSE(db_execute(db_, "delete from url"));
        EXPECT_FALSE(url_clear(db_));
        EXPECT_FALSE(compact_database(db_));
        EXPECT_FALSE(url_set_status(db_, "u", 200));
        EXPECT_FALSE(url_set_results(db_, "u", RowResults()));
        EXPECT_FALSE(db_query_rows(db_, "select url from url", [](const TextList&) {
            ADD_FAILURE() << "no row without a database";
            return true;
        }));
        url_add_if_new(db_, "u", 0);
        url_mark_done(db_, "u");
        url_dedupe(db_);
    }
};

TEST_F(StoreFailureTest, FailureTextIsGbk) {
    EXPECT_EQ(db_open_failed_text(),
              "\xCA\xFD\xBE\xDD\xBF\xE2\xB4\xF2\xBF\xAA\xCA\xA7\xB0\xDC\xA3\xA1");
}

TEST_F(StoreFailureTest, MissingFileFailsAndIsNeverCreated) {
    db_ = folder_ / "missing.mdb";
    expect_open_failure();
    EXPECT_FALSE(std::filesystem::exists(db_));
}

TEST_F(StoreFailureTest, FileDeletedMidRunFailsAtTheNextCall) {
    url_add_if_new(db_, "http://a.cn/", 0);
    ASSERT_EQ(url_count_pending(db_), 1);
    std::filesystem::remove(db_);
    expect_open_failure();
    EXPECT_FALSE(std::filesystem::exists(db_));
}

TEST_F(StoreFailureTest, FileReplacedMidRunIsOpenedAfresh) {
    url_add_if_new(db_, "http://a.cn/old", 0);
    ASSERT_EQ(url_count_pending(db_), 1);
    const auto other = folder_ / "other.mdb";
    ASSERT_TRUE(create_database(other));
    std::filesystem::rename(other, db_);
    EXPECT_EQ(url_count_pending(db_), 0);
    url_add_if_new(db_, "http://a.cn/new", 0);
    EXPECT_EQ(url_next_pending(db_), "http://a.cn/new");
}

TEST_F(StoreFailureTest, FileReplacedByOtherBytesFails) {
    url_add_if_new(db_, "http://a.cn/", 0);
    const auto other = folder_ / "other.mdb";
    std::ofstream(other) << "Standard Jet DB, or anything else that is not this database";
    std::filesystem::rename(other, db_);
    expect_open_failure();
}

TEST_F(StoreFailureTest, EmptyFileIsNoDatabase) {
    std::filesystem::remove(db_);
    std::ofstream{db_};
    expect_open_failure();
    EXPECT_EQ(std::filesystem::file_size(db_), 0u);
}

TEST_F(StoreFailureTest, FileMadeUnreadableMidRunFails) {
    if (geteuid() == 0)
        GTEST_SKIP() << "permissions do not stop the superuser";
    url_add_if_new(db_, "http://a.cn/", 0);
    ASSERT_EQ(url_count_pending(db_), 1);
    ASSERT_EQ(chmod(db_.c_str(), 0), 0);
    expect_open_failure();
    chmod(db_.c_str(), 0644);
    EXPECT_EQ(url_count_pending(db_), 1);
}

// SQLite would open such a file for reading without a word, and every write would fail unseen.
TEST_F(StoreFailureTest, FileThatCannotBeWrittenCountsAsOneThatCannotBeOpened) {
    url_add_if_new(db_, "http://a.cn/", 0);
    {
        UnwritableFile unwritable(db_);
        if (!unwritable.made())
            GTEST_SKIP() << "no way to make a file unwritable here";
        expect_open_failure();
    }
    EXPECT_EQ(url_count_pending(db_), 1);
    EXPECT_EQ(table(), (std::vector<std::string>{"1|http://a.cn/|0"}));
}

TEST_F(StoreFailureTest, MissingTableFailsItsStatementsButTheDatabaseOpens) {
    db_execute(db_, "drop table url");
    EXPECT_EQ(db_query_text(db_, "select url from url"), "");
    EXPECT_EQ(url_next_pending(db_), "");
    EXPECT_EQ(url_count_pending(db_), 0);
    EXPECT_FALSE(url_clear(db_));
}
} // namespace
