// The crawl's routines: pending rows, done rows and the removal of duplicates.
#include <functional>

#include "common/text/charset.h"
#include "store_fixture.h"

namespace {
using UrlStoreTest = StoreTest;

TEST_F(UrlStoreTest, AddIfNewSkipsAPendingUrlAndInsertsAgainWhenOnlyADoneRowExists) {
    url_add_if_new(db_, "http://a.cn/", 0);
    url_add_if_new(db_, "http://a.cn/", 0);
    EXPECT_EQ(table(), (std::vector<std::string>{"1|http://a.cn/|0"}));

    url_mark_done(db_, "http://a.cn/");
    url_add_if_new(db_, "http://a.cn/", 0);
    EXPECT_EQ(table(), (std::vector<std::string>{"1|http://a.cn/|1", "2|http://a.cn/|0"}));
}

TEST_F(UrlStoreTest, DedupeKeepsTheLowestIdOfEveryUrlSoAPendingCopyOfADoneUrlGoes) {
    url_add_if_new(db_, "http://a.cn/", 0);
    url_add_if_new(db_, "http://a.cn/x", 0);
    url_mark_done(db_, "http://a.cn/");
    url_add_if_new(db_, "http://a.cn/", 0);  // id 3, a pending copy of a done URL
    url_add_if_new(db_, "http://a.cn/y", 0); // id 4
    url_mark_done(db_, "http://a.cn/x");
    url_add_if_new(db_, "http://a.cn/x", 0); // id 5
    url_dedupe(db_);
    EXPECT_EQ(table(), (std::vector<std::string>{"1|http://a.cn/|1", "2|http://a.cn/x|1",
                                                 "4|http://a.cn/y|0"}));
    EXPECT_EQ(url_count_pending(db_), 1);
}

TEST_F(UrlStoreTest, DedupeRemovesDuplicatesThatNoRoutineOfTheStoreMade) {
    // Rows written before this program opened the file, and rows of another connection.
    raw_execute("INSERT INTO url (url, state) VALUES ('u', 1), ('u', 0), (NULL, 0), (NULL, 0)");
    url_dedupe(db_);
    EXPECT_EQ(table(), (std::vector<std::string>{"1|u|1", "3|NULL|0"}));
    raw_execute("INSERT INTO url (url, state) VALUES ('u', 0)");
    ASSERT_TRUE(db_execute(db_, "insert into url (url, state) values (NULL, 0)"));
    url_dedupe(db_);
    EXPECT_EQ(table(), (std::vector<std::string>{"1|u|1", "3|NULL|0"}));
}

TEST_F(UrlStoreTest, NextPendingGivesTheFirstPendingRowOrEmptyText) {
    EXPECT_EQ(url_next_pending(db_), "");
    url_add_if_new(db_, "http://a.cn/1", 0);
    url_add_if_new(db_, "http://a.cn/2", 0);
    EXPECT_EQ(url_next_pending(db_), "http://a.cn/1");
    url_mark_done(db_, "http://a.cn/1");
    EXPECT_EQ(url_next_pending(db_), "http://a.cn/2");
    url_mark_done(db_, "http://a.cn/2");
    EXPECT_EQ(url_next_pending(db_), "");
    EXPECT_EQ(url_count_pending(db_), 0);
}

TEST_F(UrlStoreTest, MarkDoneMarksEveryRowOfTheUrl) {
    raw_execute("INSERT INTO url (url, state) VALUES ('v', 0), ('v', 0), ('w', 0)");
    url_mark_done(db_, "v");
    EXPECT_EQ(table(), (std::vector<std::string>{"1|v|1", "2|v|1", "3|w|0"}));
}

TEST_F(UrlStoreTest, UrlWithSingleQuotesIsStoredFoundAndMarked) {
    const Text url = "http://a.cn/it's'; delete from url; --";
    url_add_if_new(db_, "http://a.cn/other", 0);
    url_mark_done(db_, "http://a.cn/other");
    url_add_if_new(db_, url, 0);
    url_add_if_new(db_, url, 0);
    EXPECT_EQ(url_count_pending(db_), 1);
    EXPECT_EQ(url_next_pending(db_), url);
    url_mark_done(db_, url);
    EXPECT_EQ(url_count_pending(db_), 0);
    EXPECT_EQ(db_query_number(db_, "select count(id) as total from url"), 2);
}

TEST_F(UrlStoreTest, ChineseUrlIsGbkAtTheCallAndUtf8InTheFile) {
    const Text url = "http://例子.cn/文章?标题=采集"_gbk;
    url_add_if_new(db_, url, 0);
    EXPECT_EQ(url_next_pending(db_), url);
    EXPECT_EQ(raw_rows("SELECT url FROM url"),
              (std::vector<std::string>{"http://例子.cn/文章?标题=采集"}));
    url_mark_done(db_, url);
    EXPECT_EQ(url_count_pending(db_), 0);
}

TEST_F(UrlStoreTest, ClearEmptiesTheTableAndIdsAreNeverReused) {
    url_add_if_new(db_, "a", 0);
    url_add_if_new(db_, "b", 0);
    EXPECT_TRUE(url_clear(db_));
    EXPECT_EQ(db_query_number(db_, "select count(id) as total from url"), 0);
    url_add_if_new(db_, "c", 0);
    EXPECT_EQ(table(), (std::vector<std::string>{"3|c|0"}));
}

TEST_F(UrlStoreTest, CompactKeepsEveryRowAndTheNextId) {
    for (int i = 0; i < 200; ++i)
        url_add_if_new(db_, "http://a.cn/" + std::to_string(i), 0);
    db_execute(db_, "delete from url where id > 100");
    const auto before = table();
    EXPECT_TRUE(compact_database(db_));
    EXPECT_EQ(table(), before);
    url_add_if_new(db_, "http://a.cn/new", 0);
    EXPECT_EQ(db_query_text(db_, "select max(id) from url"), "201");
}

TEST_F(UrlStoreTest, StatementTextsFromCallersAreGbk) {
    url_add_if_new(db_, "http://a.cn/", 0);
    EXPECT_TRUE(db_execute(db_, "update url set title = '标题'"_gbk));
    EXPECT_EQ(db_query_text(db_, "select title from url where title = '标题'"_gbk), "标题"_gbk);
    EXPECT_EQ(raw_rows("SELECT title FROM url"), (std::vector<std::string>{"标题"}));
}

TEST_F(UrlStoreTest, QueriesWithoutRowsAndStatementsThatFail) {
    EXPECT_EQ(db_query_text(db_, "select url from url"), "");
    EXPECT_EQ(db_query_number(db_, "select id from url"), 0);
    EXPECT_EQ(db_query_number(db_, "select count(id) as total from url"), 0);
    EXPECT_FALSE(db_execute(db_, "select nothing from nowhere"));
    EXPECT_EQ(db_query_text(db_, "no statement"), "");
    // One statement per call, as the database driver takes them.
    EXPECT_FALSE(db_execute(db_, "insert into url (url) values ('x'); delete from url"));
    EXPECT_TRUE(db_execute(db_, "insert into url (url) values ('x');  "));
    EXPECT_EQ(db_query_number(db_, "select count(id) from url"), 1);
}

TEST_F(UrlStoreTest, QueryNumberReadsIntegersAndCutsReals) {
    EXPECT_EQ(db_query_number(db_, "select 42"), 42);
    EXPECT_EQ(db_query_number(db_, "select 7.9"), 7);
    EXPECT_EQ(db_query_number(db_, "select -7.9"), -7);
    EXPECT_EQ(db_query_number(db_, "select 'text'"), 0);
}
} // namespace

namespace {
// url_add_if_new answers from what it learnt of pending URLs while nothing was committed since;
// a write of any kind, by this program or another, makes it look again.
TEST_F(UrlStoreTest, KnownPendingUrlIsLookedUpAgainAfterAnyOtherWrite) {
    const struct {
        const char* name;
        std::function<void()> write;
    } writes[] = {
        {"another program marks it done",
         [this] { raw_execute("UPDATE url SET state = 1 WHERE url = 'u'"); }},
        {"another program deletes it", [this] { raw_execute("DELETE FROM url WHERE url = 'u'"); }},
        {"a statement of a caller marks it done",
         [this] { db_execute(db_, "update url set state = 1"); }},
    };
    for (const auto& write : writes) {
        ASSERT_TRUE(url_clear(db_));
        url_add_if_new(db_, "u", 0);
        url_add_if_new(db_, "v", 0);
        url_add_if_new(db_, "u", 0); // answered without a lookup
        ASSERT_EQ(db_query_number(db_, "select count(id) from url where url = 'u'"), 1);
        write.write();
        url_add_if_new(db_, "u", 0);
        EXPECT_EQ(db_query_number(db_, "select count(id) from url where url = 'u' and state = 0"),
                  1)
            << write.name;
        EXPECT_EQ(url_count_pending(db_),
                  db_query_number(db_, "select count(id) from url where state = 0"))
            << write.name;
    }
}
} // namespace
