// Bundles between two folders' histories: the run, its rows and its pushes go over once however
// often they are merged; a bundle's own views and triggers are not taken for its tables.
#include "crawler/store/run_bundle.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include "crawler/store/url_store.h"
#include "tests/support/database_query.h"
#include "tests/support/program_folder.h"
#include "tests/support/test_database.h"

using namespace sitecrawler;
namespace fs = std::filesystem;

namespace {
bool execute(const fs::path& file, const std::string& sql) {
    sqlite3* db = nullptr;
    const bool done = sqlite3_open(file.c_str(), &db) == SQLITE_OK &&
                      sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_close(db);
    return done;
}

// A folder whose history holds one finished run of two rows, one of them pushed; runs of two
// folders differ in their keys.
class BundleFolder {
public:
    explicit BundleFolder(const std::string& run_key) {
        create_database(folder_.database());
        UrlStore(folder_.database()).history().runs(); // the history's tables made
        EXPECT_TRUE(
            execute(history(), "INSERT INTO history_run (input, site_host, options, started, "
                               "finished, run_key) VALUES ('http://a.test/', 'a.test', '', "
                               "'2026-12-30 08:00:00', '2026-12-30 08:10:00', '" +
                                   run_key +
                                   "');"
                                   "INSERT INTO history_row (run, url, shoulu) VALUES (1, "
                                   "'http://a.test/', 'no'), (1, 'http://a.test/b', 'yes');"
                                   "INSERT INTO push_record VALUES ('http://a.test/', '2026-12-30 "
                                   "08:11:00', 'baidu', 'taken'), ('http://a.test/', '2026-12-29 "
                                   "08:00:00', 'baidu', 'taken');"));
    }
    fs::path history() const { return folder_.dir() / "history.mdb"; }
    long long number(const std::string& select) const {
        return DatabaseQuery(history()).number(select);
    }

private:
    ProgramFolder folder_;
};
} // namespace

TEST(RunBundle, TheRunItsRowsAndItsPushesAreMergedOnce) {
    BundleFolder worker("k1"), gatherer("k2");
    const fs::path bundle = gatherer.history().parent_path() / "a.bundle";
    ASSERT_TRUE(execute(worker.history(), "INSERT INTO push_record VALUES ('http://a.test/b', "
                                          "'2026-12-30 09:00:00', 'indexnow', 'taken')"));
    ASSERT_TRUE(write_bundle(worker.history(), 1, "worker1", bundle).ok());
    EXPECT_EQ(write_bundle(worker.history(), 9, "worker1", bundle).failure,
              BundleFailure::no_such_run);

    for (int round = 0; round < 2; ++round) {
        const BundleOutcome merged = merge_bundle(gatherer.history(), bundle);
        ASSERT_TRUE(merged.ok()) << merged.detail;
        EXPECT_EQ(merged.added, round == 0 ? 1 : 0);
        EXPECT_EQ(merged.skipped, round == 0 ? 0 : 1);
    }
    // Its own run and the merged one, which keeps its machine's name and rows.
    EXPECT_EQ(gatherer.number("select count(*) from history_run"), 2);
    EXPECT_EQ(gatherer.number("select count(*) from history_run where machine = 'worker1'"), 1);
    EXPECT_EQ(gatherer.number("select count(*) from history_row where run = 2"), 2);
    // Of the run's pushes since its start, the one the gatherer lacked came along; the older one
    // stayed behind.
    EXPECT_EQ(gatherer.number("select count(*) from push_record"), 2 + 1);
    // Merged back into the folder that made it, the run is its own.
    EXPECT_EQ(merge_bundle(worker.history(), bundle).skipped, 1);
    EXPECT_EQ(worker.number("select count(*) from history_run"), 1);
}

TEST(RunBundle, ABundlesViewsAreNoTables) {
    BundleFolder worker("k1"), gatherer("k2");
    const fs::path bundle = gatherer.history().parent_path() / "view.bundle";
    ASSERT_TRUE(write_bundle(worker.history(), 1, "worker1", bundle).ok());
    ASSERT_TRUE(execute(bundle, "DROP TABLE history_run; CREATE VIEW history_run AS SELECT 1 AS "
                                "id, 'x' AS input, 'x' AS site_host, '' AS options, 'x' AS "
                                "started, 'x' AS finished, 'k9' AS run_key, 'm' AS machine"));
    EXPECT_EQ(merge_bundle(gatherer.history(), bundle).failure, BundleFailure::not_a_bundle);
    EXPECT_EQ(gatherer.number("select count(*) from history_run"), 1);
}
