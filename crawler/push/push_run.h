#pragma once
// A push of a plan: each channel's URLs in batches of at most its limit, one call after another.
// A channel ends at its first refused batch (the next would meet the same refusal) and when the
// engine says its quota for the day is spent; the other channel goes on. Every URL a channel took
// is kept in history.mdb with its time, channel and result; a refused batch is never counted or
// kept as pushed.
#include <functional>
#include <optional>
#include <vector>

#include "crawler/push/push_plan.h"
#include "crawler/push/push_request.h"

namespace sitecrawler {

class UrlStore;

// One call and its answer, told as soon as it is read.
struct BatchReport {
    PushChannel channel;
    std::size_t number = 0; // from 1 on, per channel
    std::size_t sent = 0;   // URLs in the batch
    BatchAnswer answer;
};

struct ChannelOutcome {
    PushChannel channel;
    long long taken = 0;                // URLs the engine took
    long long refused = 0;              // URLs it named as not the site's or not valid
    long long failed = 0;               // URLs of the refused batch (not for a spent quota)
    long long unsent = 0;               // URLs left for another day or another push
    std::optional<long long> remain{};  // the day's quota left, as last said
    bool quota_ended = false;           // the quota, not an error, ended it early
    std::optional<BatchAnswer> error{}; // the refused batch's answer
};

struct PushSummary {
    std::vector<ChannelOutcome> channels{};
    bool records_failed = false; // history.mdb did not take the record of a batch taken
    // A batch was refused for another reason than the quota, or its record was lost.
    bool failed() const;
};

using BatchListener = std::function<void(const BatchReport&)>;
// Sends one batch; send_batch but in tests.
using BatchSender = std::function<BatchAnswer(PushChannel, const PushSettings&, const Text& host,
                                              const TextList& urls)>;

PushSummary run_push(UrlStore& store, const PushSettings& settings, const PushPlan& plan,
                     const BatchListener& on_batch, const BatchSender& send = send_batch);

} // namespace sitecrawler
