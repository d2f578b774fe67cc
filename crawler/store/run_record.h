#pragma once
// The record of the current run that data.mdb keeps beside table url, so that a run cut short by
// a close, a crash or a power cut can continue where it stopped: what was typed, the site, the
// options, how far it got and when it started.
#include <optional>

#include "common/text/text.h"
#include "crawler/store/run_options.h"

namespace sitecrawler {

enum class RecordedPhase {
    crawling,  // the page loop; the page in hand is fetched again on continuing
    analysing, // the analysis pass; rows marked analysed are done
    listed,    // the result list was filled: the run is finished
};

struct RunRecord {
    Text input{};     // as typed, written one way (normal_url, GBK)
    Text site_host{}; // site_of_url of the input: the host, with a port other than the default
    RunOptions options{};
    RecordedPhase phase = RecordedPhase::crawling;
    Text started{}; // "2026-12-31 08:00:00", local time
    // The URL taken from the pending rows whose links may not all be stored yet.
    Text page_in_hand{};
    // A list run: the URLs of a list, each fetched once, no link followed.
    bool url_list = false;

    bool finished() const { return phase == RecordedPhase::listed; }
};

// The options as one text ("index=1;status=0;...;min_words=300") and back; keys missing or
// malformed read as the defaults.
Text options_text(const RunOptions& options);
RunOptions options_from_text(const Text& text);

Text phase_text(RecordedPhase phase); // "crawling", "analysing", "listed"
std::optional<RecordedPhase> phase_from_text(const Text& text);

// The local time now as RunRecord::started holds it.
Text run_start_time();

} // namespace sitecrawler
