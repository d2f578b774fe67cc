// The store keeps what it learnt of the table between calls (the URLs written since the last
// removal of duplicates, the pending count). Whatever writes the table, every call must give what
// its statement gives, and the rows left by dedupe() must be those that
// "delete from url where id not in (select min(id) from url group by url)" leaves.
#include <algorithm>
#include <map>
#include <optional>
#include <random>

#include "store_fixture.h"

using namespace sitecrawler;

namespace {
struct ModelRow {
    long long id;
    std::optional<std::string> url;
    int state;
};

// The table as the statements of the store define it, row by row.
class TableModel {
public:
    void add_if_new(const std::string& url, int state) {
        for (const auto& row : rows_)
            if (row.url == url && row.state == 0)
                return;
        insert(url, state);
    }
    void insert(std::optional<std::string> url, int state) {
        rows_.push_back({++last_id_, std::move(url), state});
    }
    void mark_done(const std::string& url) {
        for (auto& row : rows_)
            if (row.url == url)
                row.state = 1;
    }
    void dedupe() {
        std::map<std::optional<std::string>, long long> lowest;
        for (const auto& row : rows_)
            if (!lowest.count(row.url))
                lowest[row.url] = row.id;
        std::erase_if(rows_, [&](const ModelRow& row) { return lowest[row.url] != row.id; });
    }
    void remove(const std::string& url) {
        std::erase_if(rows_, [&](const ModelRow& row) { return row.url == url; });
    }
    long long pending() const {
        return std::count_if(rows_.begin(), rows_.end(),
                             [](const ModelRow& row) { return row.state == 0; });
    }
    void rename(const std::string& from, const std::string& to) {
        for (auto& row : rows_)
            if (row.url == from)
                row.url = to;
    }
    std::vector<std::string> listing() const {
        std::vector<std::string> lines;
        for (const auto& row : rows_)
            lines.push_back(std::to_string(row.id) + "|" + row.url.value_or("NULL") + "|" +
                            std::to_string(row.state));
        return lines;
    }

private:
    std::vector<ModelRow> rows_;
    long long last_id_ = 0;
};

using DedupeModelTest = StoreTest;

TEST_F(DedupeModelTest, RandomWritesLeaveTheRowsOfTheWholeTableStatement) {
    std::mt19937 random(20261231);
    TableModel model;
    auto pick_url = [&] { return "http://a.cn/" + std::to_string(random() % 12); };
    for (int step = 0; step < 600; ++step) {
        const std::string url = pick_url();
        switch (random() % 13) {
        case 0:
        case 1:
        case 2:
            store().queue().add_if_new(url, 0);
            model.add_if_new(url, 0);
            break;
        case 3:
        case 4:
            store().queue().mark_done(url);
            model.mark_done(url);
            break;
        case 5:
            raw_execute("INSERT INTO url (url, state) VALUES ('" + url + "', 1)");
            model.insert(url, 1);
            break;
        case 6: // another program writes the file
            raw_execute("INSERT INTO url (url, state) VALUES ('" + url + "', 0)");
            model.insert(url, 0);
            break;
        case 7:
            if (random() % 4 == 0) {
                raw_execute("INSERT INTO url (url, state) VALUES (NULL, 0)");
                model.insert(std::nullopt, 0);
            } else {
                const std::string to = pick_url();
                raw_execute("UPDATE url SET url = '" + to + "' WHERE url = '" + url + "'");
                model.rename(url, to);
            }
            break;
        case 8: // another program marks a URL done or removes it
            raw_execute("UPDATE url SET state = 1 WHERE url = '" + url + "'");
            model.mark_done(url);
            break;
        case 9:
            raw_execute("DELETE FROM url WHERE url = '" + url + "'");
            model.remove(url);
            break;
        case 10:
            ASSERT_EQ(store().queue().count_pending(), model.pending()) << "after step " << step;
            break;
        default:
            store().queue().dedupe();
            model.dedupe();
            ASSERT_EQ(table(), model.listing()) << "after step " << step;
        }
    }
    store().queue().dedupe();
    model.dedupe();
    EXPECT_EQ(table(), model.listing());
}
} // namespace
