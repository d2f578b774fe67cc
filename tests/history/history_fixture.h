#pragma once
// A data.mdb whose history holds the finished runs a test makes, one after the other.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "crawler/crawl/url_store.h"
#include "tests/support/temp_folder.h"
#include "tests/support/test_database.h"

namespace sitecrawler {

class HistoryTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(create_database(db_)); }

    // A run of `site` (index checked, status checked) with `rows`, started on day 1, 2, ... of
    // December 2026, then finished.
    void finish_run(const Text& site, const std::vector<HistoryRow>& rows) {
        ASSERT_TRUE(store_.clear());
        ASSERT_TRUE(store_.record_run({.input = site,
                                       .site_host = site,
                                       .options = {.check_index = true, .check_status = true},
                                       .phase = RecordedPhase::analysing,
                                       .started = "2026-12-" + std::string(runs_ < 9 ? "0" : "") +
                                                  std::to_string(++runs_) + " 08:00:00"}));
        for (const HistoryRow& row : rows) {
            store_.add_if_new(row.url, 1);
            RowResults results;
            results.shoulu = row.shoulu;
            results.kuaizhao = row.kuaizhao;
            results.zhuangtai = row.zhuangtai;
            results.yuanchuangdu = row.yuanchuangdu;
            results.zishu = row.zishu;
            ASSERT_TRUE(store_.set_results(row.url, results));
        }
        ASSERT_TRUE(store_.finish_recorded_run());
    }

    TempFolder folder_;
    std::filesystem::path db_ = folder_ / "data.mdb";
    UrlStore store_{db_};
    int runs_ = 0;
};

} // namespace sitecrawler
