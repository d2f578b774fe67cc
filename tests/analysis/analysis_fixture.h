#pragma once
// A run against the fake search engine and the fake article site, with no waits, a temporary
// program folder and, for the pass, a copy of the built data.mdb.
#include <gtest/gtest.h>

#include <filesystem>

#include "common/text/charset.h"
#include "crawler/analysis/analysis_queries.h"
#include "crawler/crawl/run_context.h"
#include "tests/servers/article_pages.h"
#include "tests/servers/search_engine.h"
#include "tests/support/fake_run_events.h"
#include "tests/support/temp_folder.h"

namespace sitecrawler {

class AnalysisTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine.start();
        site.start();
        run.settings.engine.search_results_page = engine.address();
        run.settings.engine.index_wait = {0, 0};
        run.settings.engine.piece_wait = {0, 0};
        run.settings.link_retry_wait = {0, 0};
        run.program_dir = folder.path();
        run.site_article_dir = folder.path() / "articles" / "127.0.0.1";
        std::filesystem::create_directories(run.site_article_dir);
    }

    // An article page of `gbk_bytes` bytes of prose at `path`; its address.
    Text add_article(const std::string& path, const std::string& title, std::size_t gbk_bytes,
                     bool utf8 = false) {
        site.add(path, ArticlePage{title, {title}, article_pages::chinese_prose(gbk_bytes), utf8});
        return site.url(path);
    }

    TempFolder folder;
    FakeSearchEngine engine;
    ArticleSite site;
    // The options as the window would publish them.
    void set_options(const RunOptions& options) { state.options.publish(options); }

    FakeRunEvents events;
    RunState state;
    // The other members keep their defaults.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
    RunContext run{.events = events, .state = state};
#pragma GCC diagnostic pop
    // The pass's dealings with the engine; it keeps answers, so a test that asks the same query
    // again for another answer turns run.settings.reuse_answers off.
    AnalysisQueries search{run};
};

} // namespace sitecrawler
