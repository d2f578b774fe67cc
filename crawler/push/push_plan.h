#pragma once
// Which URLs of the finished run a push sends, and through which channel: those answering 200 (the
// analysis's status request when it made one, else the crawl's answer) whose diagnosis lets them
// be indexed and that the run found not indexed, less those each channel took in the last
// repush_days days. A failed or missing index query tells nothing: such URLs go only when asked.
#include <ctime>
#include <vector>

#include "crawler/push/push_channel.h"
#include "crawler/store/push_rows.h"
#include "crawler/store/run_options.h"

namespace sitecrawler {

class UrlStore;

bool is_push_eligible(const PushRow& row, const RunOptions& options, bool include_unknown);

struct ChannelPlan {
    PushChannel channel;
    TextList urls{}; // in the table's order
};

struct PushPlan {
    Text host{}; // the site's host (with a port other than the default), as IndexNow names it
    std::vector<ChannelPlan> channels{};
    TextList urls{}; // those of every channel, each once, in the table's order
};

enum class PlanRefusal {
    none,
    database_failed, // data.mdb cannot be read
    run_unfinished,  // the run in the table has not finished: its URLs are not all known
};

struct PlanOutcome {
    PlanRefusal refusal = PlanRefusal::none;
    PushPlan plan{};
};

PlanOutcome plan_push(UrlStore& store, const std::vector<PushChannel>& channels, int repush_days,
                      bool include_unknown, std::time_t now);

// `time` as push_record keeps it: "2026-12-31 08:00:00", local time.
Text push_time_text(std::time_t time);

} // namespace sitecrawler
