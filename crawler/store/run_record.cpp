/*
 * Converts a run's options and phase to text and back, and formats the local start time. Writing
 * and reading options both walk one table of keys, so the two directions agree on the spelling;
 * the phase reader likewise compares against what the phase writer returns.
 */
#include "crawler/store/run_record.h"

#include <ctime>
#include <map>

namespace sitecrawler {

namespace {
struct Flag {
    const char* key;
    bool RunOptions::*member;
};
// Changing a key here makes options text written with the old key read as false for that flag.
constexpr Flag flags[] = {
    {"index", &RunOptions::check_index},
    {"status", &RunOptions::check_status},
    {"collect_unindexed", &RunOptions::collect_unindexed},
    {"collect_all", &RunOptions::collect_all},
    {"originality", &RunOptions::check_originality},
    {"progress", &RunOptions::show_progress},
};
constexpr const char* min_words_key = "min_words";

// "index=1;x;index=0" gives only index → "0": an item without "=" is skipped and a later duplicate
// wins.
std::map<Text, Text> key_values(const Text& text) {
    std::map<Text, Text> values;
    std::size_t start = 0;
    while (start <= text.size()) {
        const std::size_t end = std::min(text.find(';', start), text.size());
        const Text item = text.substr(start, end - start);
        if (const std::size_t equals = item.find('='); equals != Text::npos)
            values[item.substr(0, equals)] = item.substr(equals + 1);
        // The last item ends at text.size(), so start becomes size + 1 and the loop stops.
        start = end + 1;
    }
    return values;
}

std::optional<long long> whole_number(const Text& text) {
    // Twelve digits at most keeps std::stoll from throwing out of range; a sign or blank is
    // refused too.
    if (text.empty() || text.size() > 12 || text.find_first_not_of("0123456789") != Text::npos)
        return std::nullopt;
    return std::stoll(text);
}
} // namespace

Text options_text(const RunOptions& options) {
    Text text;
    for (const Flag& flag : flags)
        text += Text(flag.key) + "=" + (options.*flag.member ? "1" : "0") + ";";
    // A negative minimum is written as 0, since whole_number accepts no sign.
    return text + min_words_key + "=" + std::to_string(std::max(options.min_words, 0LL));
}

RunOptions options_from_text(const Text& text) {
    const std::map<Text, Text> values = key_values(text);
    RunOptions options;
    for (const Flag& flag : flags) {
        const auto found = values.find(flag.key);
        options.*flag.member = found != values.end() && found->second == "1";
    }
    if (const auto found = values.find(min_words_key); found != values.end())
        options.min_words = whole_number(found->second).value_or(0);
    return options;
}

Text phase_text(RecordedPhase phase) {
    switch (phase) {
    case RecordedPhase::crawling:
        return "crawling";
    case RecordedPhase::analysing:
        return "analysing";
    case RecordedPhase::listed:
        break;
    }
    return "listed";
}

std::optional<RecordedPhase> phase_from_text(const Text& text) {
    // A new phase must join this list too, or its text reads back as nothing.
    for (RecordedPhase phase :
         {RecordedPhase::crawling, RecordedPhase::analysing, RecordedPhase::listed})
        if (text == phase_text(phase))
            return phase;
    return std::nullopt;
}

Text run_start_time() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[32];
    // strftime returns 0 when the result does not fit, leaving the buffer unspecified, hence the
    // empty text.
    return std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local) ? Text(text) : Text();
}

} // namespace sitecrawler
