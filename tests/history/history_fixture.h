#pragma once
// A data.mdb whose history holds the finished runs a test makes, one after the other.
#include <gtest/gtest.h>

#include <string>
#include <vector>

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
        }
        ASSERT_TRUE(store_.history().finish_recorded_run());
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
