/*
 * Builds the state a push test starts from: a temporary folder with a new database, a started fake
 * engine and settings that point at it. A test first records the run, then adds its pages, then
 * asks for a plan, so that plan_push finds both in the store. Planning reads the same settings
 * object the test may change beforehand.
 */
#pragma once
// A finished run in a fresh data.mdb (history.mdb beside it) whose pages a test lays out one by
// one, and the fake engines' interfaces with settings that reach them with small time-outs.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "common/text/charset.h"
#include "crawler/push/push_plan.h"
#include "crawler/store/url_store.h"
#include "tests/servers/push_engine.h"
#include "tests/support/database_query.h"
#include "tests/support/temp_folder.h"
#include "tests/support/test_database.h"

namespace sitecrawler {

inline constexpr const char* test_token = "SeCrEtToKeN42";

struct TestPage {
    std::string url;
    long crawl_status = 200;
    // Kept in UTF-8 like the source and turned into GBK by add before it is stored.
    std::string diagnosis = "可收录"; // UTF-8
    std::string shoulu = "否";        // UTF-8; empty: none
    std::optional<int> zhuangtai{};
};

class PushTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(create_database(db()));
        engine.start();
        settings.baidu_push_url = engine.baidu_url();
        settings.site = "https://www.a.cn";
        settings.token = test_token;
        settings.answer_timeout_ms = 300;
    }

    std::filesystem::path db() const { return folder.path() / "data.mdb"; }

    void record_run(bool check_index = true, RecordedPhase phase = RecordedPhase::listed) {
        RunRecord run{.input = "http://a.cn/", .site_host = "a.cn", .phase = phase};
        run.options.check_index = check_index;
        ASSERT_TRUE(store.journal().record_run(run));
    }

    // Needs a new URL at each call: rows_ goes up even if add_if_new adds nothing, and it serves
    // as the row number for set_diagnosis, so a repeated URL would put later diagnoses on the
    // wrong rows.
    void add(const TestPage& page) {
        store.queue().add_if_new(page.url, 1);
        ++rows_;
        PageFacts facts;
        facts.status = page.crawl_status;
        ASSERT_TRUE(store.facts().record(page.url, facts));
        ASSERT_TRUE(store.facts().set_diagnosis(rows_, utf8_to_gbk(page.diagnosis)));
        RowResults results;
        results.shoulu = utf8_to_gbk(page.shoulu);
        results.zhuangtai = page.zhuangtai;
        // With neither value set no result is stored, which leaves the row as one whose analysis
        // gave nothing.
        if (!page.shoulu.empty() || page.zhuangtai) {
            ASSERT_TRUE(store.results().set_results(page.url, results));
        }
    }

    // `count` eligible pages /p1.html, /p2.html, ...
    TextList add_eligible(int count) {
        TextList urls;
        UrlStore::WriteScope write(store);
        for (int i = 1; i <= count; ++i) {
            urls.push_back("http://a.cn/p" + std::to_string(i) + ".html");
            add({.url = urls.back()});
        }
        EXPECT_TRUE(write.commit());
        return urls;
    }

    PushPlan plan(bool include_unknown = false) {
        // A refusal is noted without ending the test, so tests that expect one call plan_push
        // themselves.
        const PlanOutcome outcome = plan_push(store, channels_ready(settings), settings.repush_days,
                                              include_unknown, std::time(nullptr));
        EXPECT_EQ(outcome.refusal, PlanRefusal::none);
        return outcome.plan;
    }

    long long history_number(const std::string& select) const {
        return DatabaseQuery(folder.path() / "history.mdb").number(select);
    }

    // Declared before store because store's initializer calls db(), which reads folder; it is also
    // destroyed after store.
    TempFolder folder;
    UrlStore store{db()};
    FakePushEngine engine;
    PushSettings settings;

private:
    long long rows_ = 0;
};

} // namespace sitecrawler
