#pragma once
// The query budget: no window of so many seconds holds more than so many engine queries, counted
// across runs in the data folder. An engine that asks for verification after a number of quick
// queries from one address sets it; an answer taken from the run's earlier answers is no query.
#include <optional>
#include <string_view>
#include <vector>

#include "crawler/engine/query_ledger.h"

namespace sitecrawler {

struct BudgetWindow {
    long long queries = 0;
    long long seconds = 0;
    bool operator==(const BudgetWindow&) const = default;
};
using QueryBudget = std::vector<BudgetWindow>; // empty: no budget

// "100/600,2000/86400" (spaces around the items allowed); empty text: no budget. Nothing when
// the text is malformed: an item that is not two positive whole numbers, at most a billion
// queries in at most ten years.
std::optional<QueryBudget> parse_query_budget(std::string_view text);

// The longest window in milliseconds: what the ledger must keep.
long long budget_span_ms(const QueryBudget& budget);

// When the next query may go (milliseconds since the epoch): nothing when it may go at `now_ms`.
std::optional<long long> budget_resume_ms(const QueryBudget& budget, QueryLedger& ledger,
                                          long long now_ms);

// The least time that `queries` more queries take under the budget, from a window just begun.
long long budget_floor_ms(const QueryBudget& budget, long long queries);

} // namespace sitecrawler
