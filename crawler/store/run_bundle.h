#pragma once
// A finished run of the history as one self-contained SQLite file (a bundle), so that runs made
// on several machines can be gathered in one folder's history: the run (its input, site, options,
// times and the machine that made it), its rows with their page facts, and the pushes of its URLs
// since it started. A bundle from elsewhere is outside input: only its tables are read (no view
// or trigger of its own), and only the columns this history knows, by their names.
#include <filesystem>
#include <string>

namespace sitecrawler {

enum class BundleFailure {
    none,
    no_such_run,        // the history holds no run of that id
    bundle_unwritable,  // the bundle could not be written
    bundle_unreadable,  // not an SQLite file, or not readable
    not_a_bundle,       // an SQLite file without a bundle's tables
    history_unwritable, // history.mdb could not be opened or written
};

struct BundleOutcome {
    BundleFailure failure = BundleFailure::none;
    std::string detail{}; // SQLite's words for it, when it had some
    int added = 0;        // merge: the runs added to the history
    int skipped = 0;      // merge: the runs it held already
    bool ok() const { return failure == BundleFailure::none; }
};

// Writes run `run_id` of `history` (a history.mdb) to `bundle`, made by `machine`; the file is
// replaced only when complete.
BundleOutcome write_bundle(const std::filesystem::path& history, long long run_id,
                           const std::string& machine, const std::filesystem::path& bundle);

// Adds the runs of `bundle` that `history` does not hold (the same key, start and input) with
// their rows and pushes, in one write; a run from another machine stays a run of its own.
BundleOutcome merge_bundle(const std::filesystem::path& history,
                           const std::filesystem::path& bundle);

// The name of this machine, as a bundle names it.
std::string this_machine();

} // namespace sitecrawler
