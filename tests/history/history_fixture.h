#pragma once
// A data.mdb whose history holds the finished runs a test makes, one after the other, with the
// page facts of the rows that have them and the links a test names.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <string>
#include <vector>

#include "common/text/charset.h"
#include "crawler/store/url_store.h"
#include "tests/support/temp_folder.h"
#include "tests/support/test_database.h"

namespace sitecrawler {

class HistoryTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(create_database(db_)); }

    // A run of `site` (with every check, unless `options` says otherwise) with `rows`, started
    // on day 1, 2, ... of December 2026 (or at `started`), then finished.
    void finish_run(const Text& site, const std::vector<HistoryRow>& rows,
                    const RunOptions& options = every_check, const std::string& started = {}) {
        ASSERT_TRUE(store_.queue().clear());
        ASSERT_TRUE(
            store_.journal().record_run({.input = site,
                                         .site_host = site,
                                         .options = options,
                                         .phase = RecordedPhase::analysing,
                                         .started = started.empty() ? next_day() : started}));
        for (const HistoryRow& row : rows) {
            store_.queue().add_if_new(row.url, 1);
            RowResults results;
            results.shoulu = row.shoulu;
            results.kuaizhao = row.kuaizhao;
            results.zhuangtai = row.zhuangtai;
            results.yuanchuangdu = row.yuanchuangdu;
            results.zishu = row.zishu;
            if (!row.title.empty())
                results.title = row.title;
            ASSERT_TRUE(store_.results().set_results(row.url, results));
            if (!row.source.empty()) {
                ASSERT_TRUE(store_.sources().note(row.url, {row.source, 1}));
            }
            if (row.has_facts()) {
                record_facts(row);
            }
        }
        for (const auto& [source, target, anchor] : links)
            ASSERT_TRUE(store_.links().note(*store_.links().row_of(source),
                                            {{*store_.links().row_of(target), anchor}}));
        ASSERT_TRUE(store_.history().finish_recorded_run());
    }

    // A link of the run: its source page, its target and its anchor (GBK); both are rows.
    struct Link {
        Text source;
        Text target;
        Text anchor;
    };
    std::vector<Link> links;

    // The row's page facts as the crawl records them (its status the page's answer), with its
    // diagnosis as the crawl's end writes it.
    void record_facts(const HistoryRow& row) {
        PageFacts facts;
        facts.status = row.zhuangtai.value_or(200);
        facts.final_url = row.final_url;
        facts.canonical = row.canonical;
        facts.noindex_meta = row.noindex.value_or(false);
        facts.description = row.description;
        facts.inlinks = *row.inlinks;
        ASSERT_TRUE(store_.facts().record(row.url, facts));
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(db_.c_str(), &db), SQLITE_OK);
        sqlite3_stmt* update = nullptr;
        sqlite3_prepare_v2(db,
                           "UPDATE page_facts SET diagnosis = ?1 WHERE url_id = (SELECT min(id) "
                           "FROM url WHERE url = ?2)",
                           -1, &update, nullptr);
        const std::string diagnosis = gbk_to_utf8(row.diagnosis), url = gbk_to_utf8(row.url);
        sqlite3_bind_text(update, 1, diagnosis.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(update, 2, url.c_str(), -1, SQLITE_TRANSIENT);
        EXPECT_EQ(sqlite3_step(update), SQLITE_DONE);
        sqlite3_finalize(update);
        sqlite3_close(db);
    }

    static constexpr RunOptions every_check = {
        .check_index = true, .check_status = true, .collect_all = true, .check_originality = true};

    std::string next_day() {
        ++runs_;
        return "2026-12-" + std::string(runs_ < 10 ? "0" : "") + std::to_string(runs_) +
               " 08:00:00";
    }

    TempFolder folder_;
    std::filesystem::path db_ = folder_ / "data.mdb";
    UrlStore store_{db_};
    int runs_ = 0;
};

} // namespace sitecrawler
