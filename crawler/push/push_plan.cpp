/*
 * Turns the rows of a run into the URLs to push on each channel. plan_push first refuses an
 * unfinished run or unreadable rows, then filters the rows once through is_push_eligible and takes
 * away, channel by channel, what was taken since the cutoff. The sets serve only to test
 * membership while the lists are walked in order, so the rows' order lasts to the end.
 */
#include "crawler/push/push_plan.h"

#include <unordered_set>

#include "common/net/url_parts.h"
#include "crawler/crawl/diagnosis.h"
#include "crawler/store/run_history.h"
#include "crawler/store/url_store.h"

namespace sitecrawler {

namespace {
constexpr std::time_t seconds_a_day = 24 * 60 * 60;

TextList eligible_urls(const std::vector<PushRow>& rows, const RunOptions& options,
                       bool include_unknown) {
    TextList urls;
    for (const PushRow& row : rows)
        if (is_push_eligible(row, options, include_unknown))
            urls.push_back(row.url);
    return urls;
}

TextList not_taken(const TextList& urls, const std::unordered_set<Text>& taken) {
    TextList left;
    for (const Text& url : urls)
        if (!taken.contains(url))
            left.push_back(url);
    return left;
}

Text host_of(const std::optional<RunRecord>& record, const TextList& urls) {
    if (record && !record->site_host.empty())
        return record->site_host;
    // Without a host in the run record, the first eligible URL supplies it; with no URL, or one
    // that cannot be split, the host stays empty.
    const std::optional<UrlParts> parts = urls.empty() ? std::nullopt : split_url(urls.front());
    return parts ? parts->host_part : Text();
}
} // namespace

bool is_push_eligible(const PushRow& row, const RunOptions& options, bool include_unknown) {
    // The analysis's status wins over the crawl's even when it is worse: 404 against a crawled 200
    // gives 404. With neither, the 0 fails the test below.
    const long status = row.zhuangtai ? *row.zhuangtai : row.crawl_status.value_or(0);
    if (status != 200 || !is_indexable(row.diagnosis))
        return false;
    const HistoryRow as_kept{.url = row.url, .shoulu = row.shoulu};
    switch (index_state(as_kept, options)) {
    case IndexState::not_indexed:
        return true;
    case IndexState::query_failed:
    case IndexState::unchecked:
        return include_unknown;
    case IndexState::indexed:
        break;
    }
    return false;
}

PlanOutcome plan_push(UrlStore& store, const std::vector<PushChannel>& channels, int repush_days,
                      bool include_unknown, std::time_t now) {
    const std::optional<RunRecord> record = store.journal().recorded_run();
    // Only a recorded, unfinished run is refused. With no record at all the plan goes on, with
    // default RunOptions.
    if (record && !record->finished())
        return {.refusal = PlanRefusal::run_unfinished};
    const std::optional<std::vector<PushRow>> rows = store.push_rows().rows();
    if (!rows)
        return {.refusal = PlanRefusal::database_failed};
    const TextList eligible =
        eligible_urls(*rows, record ? record->options : RunOptions{}, include_unknown);
    PlanOutcome outcome;
    outcome.plan.host = host_of(record, eligible);
    // For repush_days 7 the cutoff lies 604,800 seconds before now. It is written in the push
    // records' own time format, so the two can be compared.
    const Text since = push_time_text(now - repush_days * seconds_a_day);
    std::unordered_set<Text> planned;
    for (PushChannel channel : channels) {
        TextList urls =
            not_taken(eligible, store.pushes().taken_since(push_channel_name(channel), since));
        // Must come before the push_back, which moves the list away.
        planned.insert(urls.begin(), urls.end());
        outcome.plan.channels.push_back({channel, std::move(urls)});
    }
    // Walks eligible and not the set, which has no order of its own; a URL due on two channels is
    // still added once.
    for (const Text& url : eligible)
        if (planned.contains(url))
            outcome.plan.urls.push_back(url);
    return outcome;
}

Text push_time_text(std::time_t time) {
    std::tm local{};
    localtime_r(&time, &local);
    char text[32];
    return std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local) ? Text(text) : Text();
}

} // namespace sitecrawler
