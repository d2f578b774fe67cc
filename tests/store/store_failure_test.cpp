// A database that cannot be opened, from the start or because the file went away mid-run.
#include <sys/stat.h>

#include <fstream>

#include "store_fixture.h"
#include "tests/support/files.h"
#include "tests/support/full_disk_database.h"
#include "tests/support/unwritable_file.h"

using namespace sitecrawler;

namespace {
class StoreFailureTest : public StoreTest {
protected:
    // Every routine, as it answers when the database cannot be opened.
    void expect_open_failure() {
        EXPECT_EQ(store().results().count_rows(), -1);
        EXPECT_EQ(store().queue().count_pending(), -1);
        EXPECT_EQ(store().queue().next_pending(), "");
        EXPECT_FALSE(store().queue().clear());
        EXPECT_FALSE(store().compact());
        EXPECT_FALSE(store().results().set_status("u", 200));
        EXPECT_FALSE(store().results().set_results("u", RowResults()));
        EXPECT_FALSE(store().queue().read_urls(
            [](long long, const Text&, bool) { ADD_FAILURE() << "no row without a database"; }));
        store().queue().add_if_new("u", 0);
        store().queue().mark_done("u");
        store().queue().dedupe();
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
    store().queue().add_if_new("http://a.cn/", 0);
    ASSERT_EQ(store().queue().count_pending(), 1);
    std::filesystem::remove(db_);
    expect_open_failure();
    for (const char* file : {"", "-wal", "-shm"})
        EXPECT_FALSE(std::filesystem::exists(db_.string() + file)) << file;
}

// A write that fails because the disk is full says so; one that fails otherwise does not.
TEST_F(StoreFailureTest, AWriteOnAFullDiskFailsAndTheStoreSaysTheDiskIsFull) {
    install_full_disk_layer();
    store().queue().add_if_new("http://a.cn/", 0);
    EXPECT_FALSE(store().disk_full());
    {
        FullDiskDatabase full;
        UrlStore::WriteScope write(store());
        store().queue().mark_done("http://a.cn/");
        EXPECT_FALSE(write.commit());
    }
    EXPECT_TRUE(store().disk_full());
    EXPECT_EQ(store().queue().count_pending(), 1);

    UrlStore other(db_);
    std::filesystem::remove(db_);
    EXPECT_FALSE(other.queue().clear());
    EXPECT_FALSE(other.disk_full());
}

TEST_F(StoreFailureTest, FileReplacedMidRunIsOpenedAfresh) {
    store().queue().add_if_new("http://a.cn/old", 0);
    ASSERT_EQ(store().queue().count_pending(), 1);
    const auto other = folder_ / "other.mdb";
    ASSERT_TRUE(create_database(other));
    std::filesystem::rename(other, db_);
    EXPECT_EQ(store().queue().count_pending(), 0);
    store().queue().add_if_new("http://a.cn/new", 0);
    EXPECT_EQ(store().queue().next_pending(), "http://a.cn/new");
}

// Within a write the file is looked at again when it commits: the write meant for the old file
// commits nowhere, and the new file is used from then on.
TEST_F(StoreFailureTest, FileReplacedWithinAWriteFailsItsCommit) {
    store().queue().add_if_new("http://a.cn/old", 0);
    {
        UrlStore::WriteScope write(store());
        store().queue().add_if_new("http://a.cn/in-the-write", 0);
        const auto other = folder_ / "other.mdb";
        ASSERT_TRUE(create_database(other));
        std::filesystem::rename(other, db_);
        EXPECT_FALSE(write.commit());
    }
    EXPECT_EQ(store().queue().count_pending(), 0);
    store().queue().add_if_new("http://a.cn/new", 0);
    EXPECT_EQ(store().queue().next_pending(), "http://a.cn/new");
}

TEST_F(StoreFailureTest, FileReplacedByOtherBytesFails) {
    store().queue().add_if_new("http://a.cn/", 0);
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
    store().queue().add_if_new("http://a.cn/", 0);
    ASSERT_EQ(store().queue().count_pending(), 1);
    ASSERT_EQ(chmod(db_.c_str(), 0), 0);
    expect_open_failure();
    chmod(db_.c_str(), 0644);
    EXPECT_EQ(store().queue().count_pending(), 1);
}

// SQLite would open such a file for reading without a word, and every write would fail unseen.
TEST_F(StoreFailureTest, FileThatCannotBeWrittenCountsAsOneThatCannotBeOpened) {
    store().queue().add_if_new("http://a.cn/", 0);
    {
        UnwritableFile unwritable(db_);
        if (!unwritable.made())
            GTEST_SKIP() << "no way to make a file unwritable here";
        expect_open_failure();
    }
    EXPECT_EQ(store().queue().count_pending(), 1);
    EXPECT_EQ(table(), (std::vector<std::string>{"1|http://a.cn/|0"}));
}

TEST_F(StoreFailureTest, MissingTableIsRefusedAndGetsNoTableOfTheRun) {
    raw_execute("DROP TABLE url");
    expect_open_failure();
    EXPECT_TRUE(raw_rows("select name from sqlite_master where name <> 'sqlite_sequence'").empty());
}

// The columns of table url besides id, as the build makes them.
const std::string store_columns =
    "url TEXT, state INTEGER, shoulu TEXT, kuaizhao TEXT, zhuangtai INTEGER, title TEXT, "
    "content TEXT, yuanchuangdu REAL, zishu REAL, piaohong INTEGER";

// A database made afresh at `path` (rollback journal, as another program would leave it).
void make_foreign_database(const std::filesystem::path& path, const std::string& schema) {
    std::filesystem::remove(path);
    sqlite3* db = nullptr;
    ASSERT_EQ(
        sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr),
        SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(db, schema.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << schema;
    sqlite3_close(db);
}

// The file of another program is refused before anything is written to it or beside it.
TEST_F(StoreFailureTest, AForeignFileIsRefusedUnchanged) {
    for (const std::string& schema : {
             std::string("CREATE TABLE url (id INTEGER PRIMARY KEY, address TEXT, seen INTEGER)"),
             "CREATE TABLE pages (id INTEGER PRIMARY KEY, " + store_columns + ")",
             "CREATE TABLE url (id INTEGER PRIMARY KEY, " + store_columns +
                 ", owner TEXT NOT NULL)",
             "CREATE TABLE url (id TEXT PRIMARY KEY, " + store_columns + ")",
             "CREATE TABLE url (id INTEGER PRIMARY KEY, " + store_columns + ") WITHOUT ROWID",
             "CREATE TABLE rows (id INTEGER PRIMARY KEY, " + store_columns +
                 "); CREATE VIEW url AS SELECT * FROM rows",
         }) {
        SCOPED_TRACE(schema);
        store_.reset();
        make_foreign_database(db_, schema);
        const std::string before = read_whole_file(db_);
        expect_open_failure();
        EXPECT_EQ(read_whole_file(db_), before);
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder_.path()),
                                std::filesystem::directory_iterator()),
                  1); // no history.mdb, no log left beside it
    }
}

// Names in other case and a column of its own that may stay empty are still the store's table.
TEST_F(StoreFailureTest, AUrlTableWithAnOptionalColumnOfItsOwnOpens) {
    make_foreign_database(db_, "CREATE TABLE url (ID INTEGER PRIMARY KEY AUTOINCREMENT, " +
                                   store_columns + ", Note TEXT, added TEXT NOT NULL DEFAULT '')");
    store().queue().add_if_new("http://a.cn/", 0);
    EXPECT_EQ(store().queue().count_pending(), 1);
    EXPECT_EQ(store().queue().next_pending(), "http://a.cn/");
}
} // namespace
