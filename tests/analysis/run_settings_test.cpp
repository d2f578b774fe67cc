/*
 * Checks how load_run_settings fills its ranges and addresses, once with no set.ini at all and
 * once with a file that overrides the defaults. Each test works in a temporary folder of its own,
 * so neither sees the other's file.
 */
#include "crawler/crawl/run_settings.h"

#include <fstream>

#include "tests/analysis/analysis_fixture.h"

using namespace sitecrawler;

namespace {
void write_ini(const std::filesystem::path& path, const std::string& text) {
    // The temporary stream closes at the end of this statement, so the text is written out before
    // load_run_settings opens the file. Binary mode keeps the line ends as given.
    std::ofstream(path, std::ios::binary) << text;
}
} // namespace

TEST(RunSettings, MissingFileOrKeysKeepTheDefaults) {
    TempFolder folder;
    const RunSettings settings = load_run_settings(folder.path() / "set.ini");
    EXPECT_EQ(settings.engine.search_results_page, "https://www.baidu.com");
    EXPECT_EQ(settings.engine.redirecting_results_host, "weibo.com");
    EXPECT_EQ(settings.engine.index_wait.low, 1000);
    EXPECT_EQ(settings.engine.index_wait.high, 2000);
    EXPECT_EQ(settings.engine.piece_wait.low, 500);
    EXPECT_EQ(settings.engine.piece_wait.high, 1500);
    EXPECT_EQ(settings.link_retry_wait.low, 1);
    EXPECT_EQ(settings.link_retry_wait.high, 500);
}

TEST(RunSettings, ReadsTheAnalysisKeysOfSectionSettings) {
    TempFolder folder;
    const auto ini = folder.path() / "set.ini";
    // A range "5-10" comes back as low 5 and high 10. "0-0" is a valid range and must replace the
    // default 1000 to 2000, not count as unset.
    write_ini(ini, "[settings]\n"
                   "search_results_page=http://127.0.0.1:8080\n"
                   "redirecting_results_host=microblog.test\n"
                   "index_wait_ms=0-0\n"
                   "piece_wait_ms=5-10\n"
                   "link_retry_wait_ms=nonsense\n");
    const RunSettings settings = load_run_settings(ini);
    EXPECT_EQ(settings.engine.search_results_page, "http://127.0.0.1:8080");
    EXPECT_EQ(settings.engine.redirecting_results_host, "microblog.test");
    EXPECT_EQ(settings.engine.index_wait.low, 0);
    EXPECT_EQ(settings.engine.index_wait.high, 0);
    EXPECT_EQ(settings.engine.piece_wait.low, 5);
    EXPECT_EQ(settings.engine.piece_wait.high, 10);
    EXPECT_EQ(settings.link_retry_wait.low, 1); // malformed: the default stays
    EXPECT_EQ(settings.link_retry_wait.high, 500);
}
