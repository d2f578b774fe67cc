// The run record and the analysed rows that data.mdb keeps beside table url.
#include "crawler/store/run_record.h"

#include "common/text/charset.h"

#include "tests/store/store_fixture.h"

using namespace sitecrawler;

TEST(RunRecordText, OptionsAndPhasesReadBackAsWritten) {
    // Each of the six flags is on in exactly one of the last two cases, so a flag lost on the way
    // through the text shows up as a difference; the first case covers the defaults.
    const RunOptions cases[] = {
        {},
        {.check_index = true, .collect_all = true, .check_originality = true, .min_words = 300},
        {.check_status = true, .collect_unindexed = true, .show_progress = true, .min_words = 7},
    };
    for (const RunOptions& options : cases)
        EXPECT_EQ(options_from_text(options_text(options)), options) << options_text(options);
    // The round trip above would still pass if a key were renamed on both sides; this pins the
    // stored text itself, with every flag written even when it is off.
    EXPECT_EQ(options_text({.check_index = true, .min_words = 50}),
              "index=1;status=0;collect_unindexed=0;collect_all=0;originality=0;progress=0;"
              "min_words=50");
    // Whatever else the record holds reads as the defaults.
    EXPECT_EQ(options_from_text("index=yes;min_words=-3;;garbage"), RunOptions{});
    for (RecordedPhase phase :
         {RecordedPhase::crawling, RecordedPhase::analysing, RecordedPhase::listed})
        EXPECT_EQ(phase_from_text(phase_text(phase)), phase);
    // An unknown word gives no phase rather than a default one, unlike the options, where
    // unreadable values fall back.
    EXPECT_EQ(phase_from_text("done"), std::nullopt);
}

class RunRecordStore : public StoreTest {};

// A database of the first layout (table url alone) gets the run's tables at its first open.
TEST_F(RunRecordStore, ADatabaseWithoutTheTablesGetsThemAndKeepsTheRecord) {
    // Must look before the store's first call below, since opening the database is what creates
    // the table.
    EXPECT_TRUE(raw_rows("select name from sqlite_master where name = 'run_record'").empty());
    UrlStore store(db_);
    // The new table is empty, which reads as no record.
    EXPECT_EQ(store.journal().recorded_run(), std::nullopt);
    const RunRecord record{.input = "中文.test"_gbk,
                           .site_host = "中文.test"_gbk,
                           .options = {.check_index = true, .min_words = 9},
                           .phase = RecordedPhase::crawling,
                           .started = "2026-12-31 08:00:00",
                           .page_in_hand = "http://中文.test"_gbk,
                           .url_list = true};
    // The whole record is written first; the next two calls then each replace one field of it, so
    // the phase and the page read back below differ from those in record while the rest stays.
    ASSERT_TRUE(store.journal().record_run(record));
    ASSERT_TRUE(store.journal().record_phase(RecordedPhase::analysing));
    ASSERT_TRUE(store.journal().record_page_in_hand("http://中文.test/a"_gbk));
    // Read through a second store, so the values must come from the database file and not from
    // anything the first one holds.
    const std::optional<RunRecord> read = UrlStore(db_).journal().recorded_run();
    ASSERT_TRUE(read);
    EXPECT_EQ(read->input, record.input);
    EXPECT_EQ(read->options, record.options);
    EXPECT_EQ(read->phase, RecordedPhase::analysing);
    EXPECT_EQ(read->started, record.started);
    EXPECT_EQ(read->page_in_hand, "http://中文.test/a"_gbk);
    EXPECT_TRUE(read->url_list);
    // One row after three writes: the later calls update the record instead of adding to it. The
    // column holds UTF-8, though the input was given in GBK.
    EXPECT_EQ(raw_rows("select input from run_record"), std::vector<std::string>{"中文.test"});
}

TEST_F(RunRecordStore, AnalysedRowsAreForgottenByTheNextRecord) {
    UrlStore store(db_);
    store.queue().add_if_new("http://a.test/1", 1);
    store.queue().add_if_new("http://a.test/2", 1);
    ASSERT_TRUE(store.journal().mark_analysed("http://a.test/2"));
    // Marking a URL again succeeds and changes nothing.
    ASSERT_TRUE(store.journal().mark_analysed("http://a.test/2"));
    // /1 is queued but was not marked, so it is absent.
    EXPECT_EQ(store.journal().analysed_urls(), std::unordered_set<Text>{"http://a.test/2"});
    // Recording a run drops the marks of the one before, so calling this in the middle of a run
    // would lose its progress.
    ASSERT_TRUE(store.journal().record_run({.input = "a.test"}));
    EXPECT_TRUE(store.journal().analysed_urls().empty());
}

TEST_F(RunRecordStore, ARecordOfAnUnknownPhaseIsNoRecord) {
    UrlStore store(db_);
    ASSERT_TRUE(store.journal().record_run({.input = "a.test"}));
    // Written by raw SQL because record_phase takes a RecordedPhase and cannot store such a word.
    raw_execute("update run_record set phase = 'elsewhere'");
    // The row is still there with its input, but an unreadable phase makes the whole record count
    // as absent.
    EXPECT_EQ(UrlStore(db_).journal().recorded_run(), std::nullopt);
}
