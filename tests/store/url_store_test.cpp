// The crawl's routines: pending rows, done rows and the removal of duplicates.
#include <functional>
#include <tuple>

#include "common/text/charset.h"
#include "store_fixture.h"

using namespace sitecrawler;

namespace {
using UrlStoreTest = StoreTest;

TEST_F(UrlStoreTest, AddIfNewSkipsAPendingUrlAndInsertsAgainWhenOnlyADoneRowExists) {
    // The result is the id of the inserted row, or nothing when a pending row of the URL is
    // already there.
    EXPECT_EQ(store().queue().add_if_new("http://a.cn/", 0), std::optional<long long>(1));
    EXPECT_EQ(store().queue().add_if_new("http://a.cn/", 0), std::nullopt);
    EXPECT_EQ(table(), (std::vector<std::string>{"1|http://a.cn/|0"}));

    // Once row 1 is done it no longer blocks the insert, so the table holds the URL twice: done as
    // id 1 and pending as id 2.
    store().queue().mark_done("http://a.cn/");
    EXPECT_EQ(store().queue().add_if_new("http://a.cn/", 0), std::optional<long long>(2));
    EXPECT_EQ(table(), (std::vector<std::string>{"1|http://a.cn/|1", "2|http://a.cn/|0"}));
}

// What a continued crawl reads back: every URL with its row id, in their order, and whether its
// page was fetched (a state other than 0, NULL included, counts as fetched), the done rows and
// the last of them.
TEST_F(UrlStoreTest, TheQueueReadsBackItsRowsTheDoneCountAndTheLastDone) {
    EXPECT_EQ(store().queue().last_done(), std::nullopt);
    // The ids go in out of order, so that reading back 3, 4, 5, 7, 9 can only come from sorting by
    // id.
    raw_execute("INSERT INTO url (id, url, state) VALUES (7, 'a', 1), (3, 'b', 0), (4, 'c', "
                "NULL), (9, 'd', 1), (5, 'e', 0)");
    std::vector<std::tuple<long long, Text, bool>> rows;
    EXPECT_TRUE(store().queue().read_urls(
        [&rows](long long id, const Text& url, bool done) { rows.emplace_back(id, url, done); }));
    EXPECT_EQ(
        rows,
        (std::vector<std::tuple<long long, Text, bool>>{
            {3, "b", false}, {4, "c", true}, {5, "e", false}, {7, "a", true}, {9, "d", true}}));
    // Row 4 shows two different rules: its NULL state is reported as fetched by read_urls, yet it
    // is not counted here, where only rows 7 and 9 with state 1 are.
    EXPECT_EQ(store().queue().count_done(), 2);
    // The last done row is the one with the highest id, 9, though row 5 was inserted after it.
    EXPECT_EQ(store().queue().last_done(), std::optional<Text>("d"));
}

TEST_F(UrlStoreTest, DedupeKeepsTheLowestIdOfEveryUrlSoAPendingCopyOfADoneUrlGoes) {
    store().queue().add_if_new("http://a.cn/", 0);
    store().queue().add_if_new("http://a.cn/x", 0);
    store().queue().mark_done("http://a.cn/");
    store().queue().add_if_new("http://a.cn/", 0);  // id 3, a pending copy of a done URL
    store().queue().add_if_new("http://a.cn/y", 0); // id 4
    store().queue().mark_done("http://a.cn/x");
    store().queue().add_if_new("http://a.cn/x", 0); // id 5
    // Before this call ids 3, 4 and 5 are pending. 3 repeats the URL of row 1 and 5 that of row 2,
    // so both go and only 4 is left to fetch.
    store().queue().dedupe();
    EXPECT_EQ(table(), (std::vector<std::string>{"1|http://a.cn/|1", "2|http://a.cn/x|1",
                                                 "4|http://a.cn/y|0"}));
    EXPECT_EQ(store().queue().count_pending(), 1);
}

TEST_F(UrlStoreTest, DedupeRemovesDuplicatesThatNoRoutineOfTheStoreMade) {
    // Rows written before this program opened the file, and rows of another connection.
    raw_execute("INSERT INTO url (url, state) VALUES ('u', 1), ('u', 0), (NULL, 0), (NULL, 0)");
    // Rows 3 and 4 both have a NULL url. An SQL `=` never finds two NULLs equal, but here they
    // count as duplicates and the lower id stays.
    store().queue().dedupe();
    EXPECT_EQ(table(), (std::vector<std::string>{"1|u|1", "3|NULL|0"}));
    // The second round adds duplicates from outside after a dedupe has already run, so the store
    // may not take the table for free of them on the strength of its own calls.
    raw_execute("INSERT INTO url (url, state) VALUES ('u', 0)");
    raw_execute("INSERT INTO url (url, state) VALUES (NULL, 0)");
    store().queue().dedupe();
    EXPECT_EQ(table(), (std::vector<std::string>{"1|u|1", "3|NULL|0"}));
}

TEST_F(UrlStoreTest, NextPendingGivesTheFirstPendingRowOrEmptyText) {
    EXPECT_EQ(store().queue().next_pending(), "");
    store().queue().add_if_new("http://a.cn/1", 0);
    store().queue().add_if_new("http://a.cn/2", 0);
    EXPECT_EQ(store().queue().next_pending(), "http://a.cn/1");
    // Marking the row done is what brings up the next one: the crawl's loop of next_pending and
    // mark_done walks through 1 and 2 and ends at the empty text.
    store().queue().mark_done("http://a.cn/1");
    EXPECT_EQ(store().queue().next_pending(), "http://a.cn/2");
    store().queue().mark_done("http://a.cn/2");
    EXPECT_EQ(store().queue().next_pending(), "");
    EXPECT_EQ(store().queue().count_pending(), 0);
}

TEST_F(UrlStoreTest, MarkDoneMarksEveryRowOfTheUrl) {
    // The rows are inserted directly because add_if_new would refuse the second pending 'v'.
    raw_execute("INSERT INTO url (url, state) VALUES ('v', 0), ('v', 0), ('w', 0)");
    store().queue().mark_done("v");
    EXPECT_EQ(table(), (std::vector<std::string>{"1|v|1", "2|v|1", "3|w|0"}));
}

TEST_F(UrlStoreTest, UrlWithSingleQuotesIsStoredFoundAndMarked) {
    // Pasted into a statement, the quote would end the literal and the rest would run as SQL. The
    // two rows counted at the end show that the text was handled as a value throughout.
    const Text url = "http://a.cn/it's'; delete from url; --";
    store().queue().add_if_new("http://a.cn/other", 0);
    store().queue().mark_done("http://a.cn/other");
    store().queue().add_if_new(url, 0);
    // The second call has to find the pending row by the same quoted text, or the count below
    // would be 2.
    store().queue().add_if_new(url, 0);
    EXPECT_EQ(store().queue().count_pending(), 1);
    EXPECT_EQ(store().queue().next_pending(), url);
    store().queue().mark_done(url);
    EXPECT_EQ(store().queue().count_pending(), 0);
    EXPECT_EQ(query().number("select count(id) as total from url"), 2);
}

TEST_F(UrlStoreTest, ChineseUrlIsGbkAtTheCallAndUtf8InTheFile) {
    // The suffix turns the literal into GBK for the call; raw_rows converts nothing, so its result
    // is compared with the plain UTF-8 literal.
    const Text url = "http://例子.cn/文章?标题=采集"_gbk;
    store().queue().add_if_new(url, 0);
    EXPECT_EQ(store().queue().next_pending(), url);
    EXPECT_EQ(raw_rows("SELECT url FROM url"),
              (std::vector<std::string>{"http://例子.cn/文章?标题=采集"}));
    // The lookup needs the same conversion as the insert: GBK bytes compared with the UTF-8 column
    // would match no row, and the URL would stay pending.
    store().queue().mark_done(url);
    EXPECT_EQ(store().queue().count_pending(), 0);
}

TEST_F(UrlStoreTest, ClearEmptiesTheTableAndIdsAreNeverReused) {
    store().queue().add_if_new("a", 0);
    store().queue().add_if_new("b", 0);
    EXPECT_TRUE(store().queue().clear());
    EXPECT_EQ(query().number("select count(id) as total from url"), 0);
    // Ids 1 and 2 went with the rows, and the next is still 3, so an id noted before the clear
    // cannot come to mean another row.
    store().queue().add_if_new("c", 0);
    EXPECT_EQ(table(), (std::vector<std::string>{"3|c|0"}));
}

TEST_F(UrlStoreTest, CompactKeepsEveryRowAndTheNextId) {
    for (int i = 0; i < 200; ++i)
        store().queue().add_if_new("http://a.cn/" + std::to_string(i), 0);
    // Removing the upper half leaves ids 1 to 100 and makes the highest id present differ from the
    // highest ever given.
    raw_execute("DELETE FROM url WHERE id > 100");
    const auto before = table();
    EXPECT_TRUE(store().compact());
    EXPECT_EQ(table(), before);
    store().queue().add_if_new("http://a.cn/new", 0);
    // 201 and not 101: the next id goes on from the 200 given before the deletion, and compacting
    // must not lose that.
    EXPECT_EQ(query().number("select max(id) from url"), 201);
}
} // namespace

namespace {
// A URL found pending once is looked up again after a write of any kind, by this program or
// another.
TEST_F(UrlStoreTest, KnownPendingUrlIsLookedUpAgainAfterAnyOtherWrite) {
    const struct {
        const char* name;
        std::function<void()> write;
    } writes[] = {
        {"another program marks it done",
         [this] { raw_execute("UPDATE url SET state = 1 WHERE url = 'u'"); }},
        {"another program deletes it", [this] { raw_execute("DELETE FROM url WHERE url = 'u'"); }},
        {"the store marks it done", [this] { store().queue().mark_done("u"); }},
    };
    for (const auto& write : writes) {
        // Each round needs an empty table, since the rows of the round before would make the
        // counts differ.
        ASSERT_TRUE(store().queue().clear());
        store().queue().add_if_new("u", 0);
        store().queue().add_if_new("v", 0);
        store().queue().add_if_new("u", 0); // pending already
        ASSERT_EQ(query().number("select count(id) from url where url = 'u'"), 1);
        write.write();
        // Each of the writes has left 'u' without a pending row, so this call must insert one. An
        // answer remembered from the calls before would skip the insert and leave the count at 0.
        store().queue().add_if_new("u", 0);
        EXPECT_EQ(query().number("select count(id) from url where url = 'u' and state = 0"), 1)
            << write.name;
        // The store's count is held against a count made on a fresh connection; both are 2 in each
        // round, for 'u' and 'v'.
        EXPECT_EQ(store().queue().count_pending(),
                  query().number("select count(id) from url where state = 0"))
            << write.name;
    }
}
} // namespace

namespace {
// A page's writes in one transaction: all of them or none reach the file.
TEST_F(UrlStoreTest, WriteScopeCommitsItsCallsTogetherOrNone) {
    for (const bool commit : {false, true}) {
        ASSERT_TRUE(store().queue().clear());
        store().queue().add_if_new("http://a.cn/", 0);
        {
            // The inner block ends the scope before the checks after it: left without commit, the
            // scope undoes the calls made within it.
            UrlStore::WriteScope page(store());
            store().queue().add_if_new("http://a.cn/x", 0);
            store().queue().add_if_new("http://a.cn/x", 0);
            store().queue().dedupe();
            store().queue().mark_done("http://a.cn/");
            // The store sees its own uncommitted writes, so only the new /x is pending here, while
            // the separate connection on the next line still finds no done row.
            EXPECT_EQ(store().queue().count_pending(), 1);
            EXPECT_TRUE(raw_rows("SELECT url FROM url WHERE state = 1").empty()) << commit;
            if (commit) {
                EXPECT_TRUE(page.commit());
            }
        }
        EXPECT_EQ(raw_rows("SELECT url, state FROM url ORDER BY id"),
                  commit ? (std::vector<std::string>{"http://a.cn/|1", "http://a.cn/x|0"})
                         : (std::vector<std::string>{"http://a.cn/|0"}))
            << commit;
        // One row is pending either way, but not the same one: /x after the commit, the first URL
        // after the undoing.
        EXPECT_EQ(store().queue().count_pending(), 1) << commit;
    }
}

TEST_F(UrlStoreTest, WriteScopeOnADatabaseThatCannotBeOpenedCommitsNothing) {
    // The name has to change before the first store() call, which builds the UrlStore from db_ and
    // keeps it from then on.
    db_ = folder_ / "missing.mdb";
    UrlStore::WriteScope page(store());
    // With no database behind it the call must simply do nothing; the failure shows in commit and
    // no file appears.
    store().queue().add_if_new("u", 0);
    EXPECT_FALSE(page.commit());
    EXPECT_FALSE(std::filesystem::exists(db_));
}
} // namespace

namespace {
// A data.mdb whose page facts were kept before Last-Modified was: the column joins the table at
// the next open, and the facts keep it.
TEST_F(UrlStoreTest, AnOlderFilesPageFactsGainLastModified) {
    store().queue().add_if_new("http://a.cn/", 0);
    // Destroying the store lets the table be altered with no store open, and makes the next
    // store() call build a new one, whose opening adds the column.
    store_.reset();
    raw_execute("ALTER TABLE page_facts DROP COLUMN last_modified");
    PageFacts facts;
    facts.status = 200;
    facts.last_modified = "Wed, 21 Oct 2026 07:28:00 GMT";
    ASSERT_TRUE(store().facts().record("http://a.cn/", facts));
    EXPECT_EQ(store().facts().facts_of("http://a.cn/"), facts);
}
} // namespace
