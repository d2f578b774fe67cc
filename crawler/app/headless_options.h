#pragma once
// The command line of the headless runner.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "common/text/text.h"
#include "crawler/app/option_boxes.h"

namespace sitecrawler {

struct HeadlessOptions {
    bool help = false;
    bool version = false;
    bool quiet = false;             // standard error: only the errors and the summary
    bool verbose = false;           // --progress, and every found link logged too
    bool crawl_only = false;        // the crawl alone: no analysis, no list
    bool resume = false;            // continue the unfinished run of the URL
    Text url;                       // GBK; empty: the last input saved in set.ini
    std::filesystem::path urls_out; // every fetched URL, one a line, UTF-8
    bool with_source = false;       // each line of urls_out: URL, a tab, the page that linked it
    std::filesystem::path export_file;
    std::filesystem::path changes_file; // .xlsx or .csv: changes since the site's previous run
    std::filesystem::path report_file;  // .html: the report of the run
    // Check boxes to check, in the order given, then those to uncheck (--no-...).
    std::vector<OptionBox> checks;
    std::vector<OptionBox> unchecks;
    bool fresh = false; // the saved check boxes are not read: all start unchecked
    std::optional<Text> min_words;
    // Settings of section "settings" for this run only.
    std::optional<int> connections; // crawl_connections
    std::optional<int> max_pages;
    bool robots = false;   // obey_robots_txt
    bool sitemaps = false; // use_sitemaps
    // --list: the URLs to check instead of a crawl, one a line (url_list.h); excludes a URL.
    std::filesystem::path list_file;
    // --watch: the sites of sites.ini, each when it is due; with --once, those due now and no more.
    bool watch = false;
    bool once = false;
};

// Reads argv[1..]; after "--" every argument is the URL, even one starting with "-". False with
// `error` (UTF-8) on an unknown option, a missing value, an export name of no format it writes,
// --with-source without --urls-out, --quiet with --verbose, --list with a URL, --once without
// --watch or --watch with any option but --once and --quiet.
bool parse_headless_options(int argc, char** argv, HeadlessOptions& options, std::string& error);

// The --help text (UTF-8).
std::string headless_usage();

// Without --headless (the window) only `--screenshot FILE` is taken: empty, or what is wrong
// (UTF-8), so that a mistyped option does not open the window.
std::string window_arguments_error(int argc, char** argv);

} // namespace sitecrawler
