#pragma once
// What history.mdb keeps of the URLs handed to a search engine's submission interface (table
// push_record): the URL, when, through which channel and the engine's answer for it. Kept over
// every run, so that a URL taken lately is not handed over again and a later run can tell
// whether it was indexed since.
#include <unordered_set>
#include <vector>

#include "common/text/text.h"

namespace sitecrawler {

class StoreFile;

struct PushEntry {
    Text url{};
    Text time{};    // "2026-12-31 08:00:00", local time (run_start_time)
    Text channel{}; // push_channel_name: "baidu", "indexnow"
    Text result{};  // push_taken_result when the engine took it; else why it did not
    bool operator==(const PushEntry&) const = default;
};

// The result of a URL that the engine took.
inline constexpr const char* push_taken_result = "taken";

class PushRecords {
public:
    explicit PushRecords(StoreFile& file) : file_(file) {}

    // All entries in one write; false when nothing was written (no history file among them).
    bool record(const std::vector<PushEntry>& entries);
    // The URLs that `channel` took at `since` or later.
    std::unordered_set<Text> taken_since(const Text& channel, const Text& since);
    // Of every URL taken from `from` to `to`, the entry of its last take, in the order taken. Both
    // ends are included: times are whole seconds, and a push in the second that a later run began
    // came before that run, which starts only after the push has ended.
    std::vector<PushEntry> last_taken_between(const Text& from, const Text& to);

private:
    StoreFile& file_;
};

} // namespace sitecrawler
