// The query budget: its setting read, and when a query may go after the queries kept.
#include "crawler/engine/query_budget.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace sitecrawler;

namespace {
struct BudgetCase {
    const char* text;
    std::optional<QueryBudget> budget;
};

TEST(QueryBudget, ReadsItsSettingAndRefusesAnythingMalformed) {
    for (const BudgetCase& c : {
             BudgetCase{"", QueryBudget{}},
             BudgetCase{"  ", QueryBudget{}},
             BudgetCase{"5/2", QueryBudget{{5, 2}}},
             BudgetCase{"100/600,2000/86400", QueryBudget{{100, 600}, {2000, 86400}}},
             BudgetCase{" 100 / 600 , 2000/86400 ", QueryBudget{{100, 600}, {2000, 86400}}},
             BudgetCase{"5", std::nullopt},
             BudgetCase{"5/2,", std::nullopt},
             BudgetCase{",5/2", std::nullopt},
             BudgetCase{"0/10", std::nullopt},
             BudgetCase{"5/0", std::nullopt},
             BudgetCase{"-5/10", std::nullopt},
             BudgetCase{"5/2/3", std::nullopt},
             BudgetCase{"a/b", std::nullopt},
             BudgetCase{"5.5/10", std::nullopt},
             BudgetCase{"1000000001/10", std::nullopt},
             BudgetCase{"5/99999999999999999999", std::nullopt},
         })
        EXPECT_EQ(parse_query_budget(c.text), c.budget) << c.text;
}

// The queries kept, newest last.
class KeptQueries final : public QueryLedger {
public:
    std::optional<long long> nth_newest_query(long long n) override {
        if (n < 1 || n > static_cast<long long>(times.size()))
            return std::nullopt;
        return times[times.size() - static_cast<std::size_t>(n)];
    }
    void note_query(long long at_ms, long long keep_ms) override {
        times.push_back(at_ms);
        std::erase_if(times, [&](long long t) { return t < at_ms - keep_ms; });
    }
    std::optional<double> saved_pace() override { return std::nullopt; }
    void save_pace(double) override {}

    std::vector<long long> times;
};

TEST(QueryBudget, AFullWindowHoldsTheQueryUntilItsOldestCountedQueryLeavesIt) {
    const QueryBudget budget{{3, 10}, {5, 100}};
    KeptQueries kept;
    EXPECT_EQ(budget_resume_ms(budget, kept, 0), std::nullopt);
    kept.times = {1000, 2000, 3000};
    EXPECT_EQ(budget_resume_ms(budget, kept, 3500), 11000); // 1000 leaves the 10 s window
    EXPECT_EQ(budget_resume_ms(budget, kept, 11000), std::nullopt);
    kept.times = {1000, 2000, 15000, 30000, 45000};
    EXPECT_EQ(budget_resume_ms(budget, kept, 46000), 101000); // the 100 s window is full
}

TEST(QueryBudget, OnlyTheLongestWindowIsKept) {
    const QueryBudget budget{{3, 10}, {5, 100}};
    EXPECT_EQ(budget_span_ms(budget), 100000);
    KeptQueries kept;
    for (long long at = 0; at <= 300000; at += 1000)
        kept.note_query(at, budget_span_ms(budget));
    EXPECT_EQ(kept.times.front(), 200000);
}

TEST(QueryBudget, TheLeastTimeOfTheQueriesLeftIsTheirFullWindows) {
    EXPECT_EQ(budget_floor_ms({}, 1000), 0);
    EXPECT_EQ(budget_floor_ms({{100, 600}, {2000, 86400}}, 250), 2 * 600000);
    EXPECT_EQ(budget_floor_ms({{100, 600}, {2000, 86400}}, 4500), 2 * 86400000LL);
}
} // namespace
