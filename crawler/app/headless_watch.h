#pragma once
// `sitecrawler --watch [--once]`: the sites of sites.ini, each run when it is due as the headless
// runner would run it (the same command line: its check boxes as flags, --resume when data.mdb
// holds its unfinished run), one at a time under the folder's lock, each followed by its alert;
// then a sleep until the next is due, bounded so that an edited sites.ini is read again soon, and
// cut by Ctrl-C or SIGTERM. The folder is left unlocked while the watch sleeps, so that the
// window can be used meanwhile.
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "crawler/watch/due_time.h"
#include "crawler/watch/watch_schedule.h"

namespace sitecrawler {

class ConsoleView;
class RunSession;
struct HeadlessOptions;

int run_watch(const HeadlessOptions& options);

// The headless command line of a watched site's run (argv[0] included); with a `bundle`, the run
// is written there as a bundle too.
std::vector<std::string> watch_run_arguments(const ScheduledSite& site, bool quiet,
                                             const std::filesystem::path& bundle = {});

struct WatchRoundResult {
    int exit_status = 0;  // of the last run that did not complete, or why none could start
    bool stopped = false; // Ctrl-C during a run: the watch ends
    int runs = 0;         // runs started
    std::optional<WatchTime> next_due{};
};

// The rounds of one watch of `data_dir`, with what it remembers between them.
class Watch {
public:
    Watch(ConsoleView& view, std::filesystem::path data_dir, bool quiet)
        : view_(view), data_dir_(std::move(data_dir)), quiet_(quiet) {}

    // Every site due at `now`, in the order of watch_schedule.h.
    WatchRoundResult run_round(WatchTime now);

private:
    std::optional<std::vector<WatchedSite>> read_sites();
    int run_site(RunSession& session, const ScheduledSite& site, WatchTime now, bool& stopped);
    // Where setting bundle_folder has the run's bundle go: MACHINE-SITE-YYYYMMDD-HHMMSS.bundle.
    std::filesystem::path bundle_file(const ScheduledSite& site, WatchTime now) const;
    // True when Ctrl-C or SIGTERM cut the retries short.
    bool send_alert(const ScheduledSite& site, long long history_before);

    ConsoleView& view_;
    std::filesystem::path data_dir_;
    bool quiet_;
    std::map<Text, WatchTime> tries_;
    TextList problems_said_; // sites.ini's problems as last printed
};

} // namespace sitecrawler
