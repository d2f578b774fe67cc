/*
 * Sends a push plan channel by channel and adds up what became of its URLs. run_push gives each
 * ChannelPlan to one ChannelPush, which cuts it into batches, sends each, reports it to the
 * listener and lets take() book the answer into the counts and the push records. The channels
 * share the store and the records_failed flag, while counts, quota and error belong to one
 * channel's outcome, so a channel that stops does not hold up the next.
 */
#include "crawler/push/push_run.h"

#include <algorithm>
#include <unordered_set>

#include "crawler/store/url_store.h"

namespace sitecrawler {

namespace {
constexpr const char* refused_result = "refused";

// The records of a batch that was answered: every URL taken, and those it refused by name.
std::vector<PushEntry> batch_entries(const TextList& batch, const BatchAnswer& answer,
                                     PushChannel channel) {
    const std::unordered_set<Text> refused(answer.refused.begin(), answer.refused.end());
    // Stamped once, after the answer came, so the whole batch carries one time.
    const Text time = push_time_text(std::time(nullptr));
    std::vector<PushEntry> entries;
    for (const Text& url : batch)
        entries.push_back({url, time, push_channel_name(channel),
                           refused.contains(url) ? refused_result : push_taken_result});
    return entries;
}

// Keeps references only: the store, settings, host, both callbacks and the summary must outlive
// it, as they do within run_push.
class ChannelPush {
public:
    ChannelPush(UrlStore& store, const PushSettings& settings, const Text& host,
                const BatchListener& on_batch, const BatchSender& send, PushSummary& summary)
        : store_(store), settings_(settings), host_(host), on_batch_(on_batch), send_(send),
          summary_(summary) {}

    ChannelOutcome push(const ChannelPlan& plan) {
        ChannelOutcome outcome{.channel = plan.channel};
        const std::size_t limit = batch_limit(plan.channel);
        std::size_t number = 0;
        // With a limit of 2,000 and 4,500 URLs the batches start at 0, 2,000 and 4,000, and the
        // last holds 500. The step relies on a limit above zero.
        for (std::size_t at = 0; at < plan.urls.size(); at += limit) {
            const TextList batch(plan.urls.begin() + static_cast<std::ptrdiff_t>(at),
                                 plan.urls.begin() + static_cast<std::ptrdiff_t>(
                                                         std::min(at + limit, plan.urls.size())));
            const BatchAnswer answer = send_(plan.channel, settings_, host_, batch);
            // Told before take() books the answer, so the listener hears of refused batches too.
            on_batch_({plan.channel, ++number, batch.size(), answer});
            const auto left = static_cast<long long>(plan.urls.size() - at - batch.size());
            if (!take(outcome, batch, answer)) {
                // Added, not assigned: for a spent quota take() has already counted the batch
                // itself as unsent. If the second of those three batches meets it, 2,000 plus 500
                // left make 2,500.
                outcome.unsent += left;
                break;
            }
            // A quota used up by the very last batch held nothing back, so it does not count as an
            // early end. An answer without a remainder lets the loop go on.
            if (answer.remain && *answer.remain <= 0 && left > 0) {
                outcome.unsent = left;
                outcome.quota_ended = true;
                break;
            }
        }
        return outcome;
    }

private:
    // False when the batch was refused.
    bool take(ChannelOutcome& outcome, const TextList& batch, const BatchAnswer& answer) {
        if (answer.error != PushError::none) {
            // A spent quota leaves the batch for another day; any other refusal failed it.
            outcome.quota_ended = answer.error == PushError::over_quota;
            (outcome.quota_ended ? outcome.unsent : outcome.failed) +=
                static_cast<long long>(batch.size());
            outcome.error = answer;
            return false;
        }
        outcome.taken += answer.taken;
        outcome.refused += static_cast<long long>(answer.refused.size());
        if (answer.remain)
            outcome.remain = answer.remain;
        // A lost record does not stop the channel, since the engine has the URLs already; the flag
        // makes failed() true instead.
        if (!store_.pushes().record(batch_entries(batch, answer, outcome.channel)))
            summary_.records_failed = true;
        return true;
    }

    UrlStore& store_;
    const PushSettings& settings_;
    const Text& host_;
    const BatchListener& on_batch_;
    const BatchSender& send_;
    PushSummary& summary_;
};
} // namespace

// URLs refused by name inside an accepted batch do not make the push a failure, nor does a spent
// quota.
bool PushSummary::failed() const {
    return records_failed || std::any_of(channels.begin(), channels.end(), [](const auto& c) {
               return c.error && c.error->error != PushError::over_quota;
           });
}

PushSummary run_push(UrlStore& store, const PushSettings& settings, const PushPlan& plan,
                     const BatchListener& on_batch, const BatchSender& send) {
    PushSummary summary;
    ChannelPush pushing(store, settings, plan.host, on_batch, send, summary);
    for (const ChannelPlan& channel : plan.channels)
        summary.channels.push_back(pushing.push(channel));
    return summary;
}

} // namespace sitecrawler
