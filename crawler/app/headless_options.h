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
    bool json = false;              // the list as JSON lines (json_lines.h)
    bool resume = false;            // continue the unfinished run of the URL
    Text url;                       // GBK; empty: the last input saved in set.ini
    std::filesystem::path urls_out; // every fetched URL, one a line, UTF-8
    bool with_source = false;       // each line of urls_out: URL, a tab, the page that linked it
    std::filesystem::path export_file;
    std::filesystem::path changes_file; // .xlsx or .csv: changes since the site's previous run
    std::filesystem::path report_file;  // .html: the report of the run

    // The files for the engines' webmaster tools (crawler/site_files).
    std::filesystem::path dead_links_file; // .txt or .xml: the URLs that answered 404 or 410
    bool dead_links_soft = false;          // and those diagnosed 疑似软404
    std::filesystem::path sitemap_file;    // .xml: the indexable URLs
    Text sitemap_base;                     // GBK: where the sitemap index says its files are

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
    // After the run: the finished run as a bundle (run_bundle.h) for another machine's history.
    std::filesystem::path bundle_out;
    // --merge: no run; these bundles join the folder's history.
    std::vector<std::filesystem::path> merge_files;
    // After the analysis: the indexable, not-indexed URLs pushed to the engines (push_plan.h), or
    // with --push-dry-run only written to a file; --push-unknown adds those of unknown state.
    bool push = false;
    bool push_unknown = false;
    std::filesystem::path push_dry_run;
    // --watch: the sites of sites.ini, each when it is due; with --once, those due now and no more.
    bool watch = false;
    bool once = false;
};

// Reads argv[1..]; after "--" every argument is the URL, even one starting with "-". False with
// `error` (UTF-8) on an unknown option, a missing value, an export name of no format it writes,
// --with-source without --urls-out, --dead-links-soft without --dead-links, --sitemap-base
// without --sitemap-out or of no web address, --quiet with --verbose, --list with a URL,
// --merge with either, --push with --push-dry-run or --crawl-only, --push-unknown without
// either, --once without --watch or --watch with any option but --once and --quiet.
bool parse_headless_options(int argc, char** argv, HeadlessOptions& options, std::string& error);

// The --help text (UTF-8).
std::string headless_usage();

// Without --headless (the window) only `--screenshot FILE` is taken: empty, or what is wrong
// (UTF-8), so that a mistyped option does not open the window.
std::string window_arguments_error(int argc, char** argv);

} // namespace sitecrawler
