/*
 * Turns the budget text into windows and answers timing questions about them. Parsing is all or
 * nothing: one bad item voids the whole text, whereas blank text is a valid, empty budget. The
 * timing functions each take the maximum over the windows, as the strictest window decides, and an
 * empty budget leaves them at zero or nothing.
 */
#include "crawler/engine/query_budget.h"

#include <algorithm>
#include <charconv>

namespace sitecrawler {

namespace {
constexpr long long max_queries = 1000000000;
constexpr long long max_seconds = 10LL * 366 * 24 * 3600;

std::string_view trimmed(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.remove_suffix(1);
    return text;
}

// from_chars skips no spaces and stops at the first character it can't use, so the text is trimmed
// first and the end is checked: " 600" gives 600, "10x" gives nothing. Overflow comes back as an
// error, and -5 fails the lower bound.
std::optional<long long> whole_number(std::string_view text, long long most) {
    text = trimmed(text);
    long long value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size() || value < 1 ||
        value > most)
        return std::nullopt;
    return value;
}

std::optional<BudgetWindow> window_of(std::string_view item) {
    const std::size_t slash = item.find('/');
    if (slash == std::string_view::npos)
        return std::nullopt;
    const auto queries = whole_number(item.substr(0, slash), max_queries);
    const auto seconds = whole_number(item.substr(slash + 1), max_seconds);
    if (!queries || !seconds)
        return std::nullopt;
    return BudgetWindow{*queries, *seconds};
}
} // namespace

std::optional<QueryBudget> parse_query_budget(std::string_view text) {
    QueryBudget budget;
    if (trimmed(text).empty())
        return budget;
    std::size_t start = 0;
    while (true) {
        // Without a further comma, min turns npos into the end of the text. After a trailing
        // comma, as in "100/600,", the last item is empty, has no slash and makes the text
        // malformed.
        const std::size_t comma = std::min(text.find(',', start), text.size());
        const std::optional<BudgetWindow> window = window_of(text.substr(start, comma - start));
        if (!window)
            return std::nullopt;
        budget.push_back(*window);
        if (comma == text.size())
            return budget;
        start = comma + 1;
    }
}

long long budget_span_ms(const QueryBudget& budget) {
    long long span = 0;
    for (const BudgetWindow& window : budget)
        span = std::max(span, window.seconds * 1000);
    return span;
}

// A window is full when its N-th newest query is younger than the window: the next may go when
// that one has left it.
std::optional<long long> budget_resume_ms(const QueryBudget& budget, QueryLedger& ledger,
                                          long long now_ms) {
    std::optional<long long> resume;
    for (const BudgetWindow& window : budget) {
        const std::optional<long long> nth = ledger.nth_newest_query(window.queries);
        // With 100/600 and the 100th newest query at 1000000, the window frees at 1600000; at
        // exactly that time the query may go.
        const long long leaves = nth ? *nth + window.seconds * 1000 : 0;
        if (nth && leaves > now_ms)
            resume = std::max(resume.value_or(0), leaves);
    }
    return resume;
}

long long budget_floor_ms(const QueryBudget& budget, long long queries) {
    long long floor = 0;
    for (const BudgetWindow& window : budget)
        floor = std::max(floor, queries / window.queries * window.seconds * 1000);
    return floor;
}

} // namespace sitecrawler
